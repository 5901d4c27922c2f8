// Alt-O and Alt-J: the split screen, each window keeping its place, and one
// buffer edited through both windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

const std::string window_hint = " Alt+J for next window, Alt+O to Zoom";

// The line number on a status row.
long row_figure(const editor_harness& h, int status_row) {
    // strtol skips blanks after "Row:" and stops at the first character that is no digit, so the
    // rest of the status row does not matter.
    const std::string row = h.row(status_row);
    return std::strtol(row.c_str() + row.find("Row:") + 4, nullptr, 10);
}

// 30 numbered lines, the cursor on `line` (row line - 1), at index `index`.
void start_at(editor_harness& h, int line, int index = 0) {
    start_with(h, numbered_lines(30));
    press(h, key::down, line - 1);
    press(h, key::right, index);
}

TEST(Split, OnlyFromTheRowsThatLeaveBothWindowsRoom) {
    // The nearest rows outside the range from 4 to 17, whose ends are tried in the second loop.
    for (int row : {3, 18}) {
        editor_harness h;
        start_at(h, row + 1);
        h.keys({key::alt_o});
        EXPECT_FALSE(h.ed.split_mode) << row;
        EXPECT_EQ(h.message(), " Press F1 for Help") << row;
        EXPECT_EQ(row_figure(h, 24), row + 1);
    }
    // s is the cursor's row when the screen splits. For s = 10 the upper window has text rows 0 to
    // 10, message row 11 and status row 12; the lower has text rows 13 to 22, message row 23 and
    // status row 24.
    for (int s : {4, 10, 17}) {
        editor_harness h;
        start_at(h, s + 1, 2);
        h.keys({key::alt_o});
        ASSERT_TRUE(h.ed.split_mode) << s;
        EXPECT_EQ(h.trimmed(0), "line 1") << "the upper window keeps its rows";
        EXPECT_EQ(h.trimmed(s), "line " + std::to_string(s + 1));
        EXPECT_EQ(h.message_row().substr(0, 19), " Press F1 for Help ");
        EXPECT_EQ(h.trimmed(s + 1), window_hint) << "the upper window's message row";
        EXPECT_EQ(row_figure(h, s + 2), s + 1) << "the upper window's status row";
        EXPECT_EQ(h.trimmed(s + 3), "line " + std::to_string(s + 1)) << "the lower window starts there";
        EXPECT_EQ(h.trimmed(22), "line " + std::to_string(s + 1 + 22 - s - 3));
        EXPECT_EQ(row_figure(h, 24), s + 1);
        EXPECT_EQ(cursor_spot(h), (screen_spot{s + 3, 2})) << "the lower window is current";
        EXPECT_EQ(h.at(s + 3, 0).attr, h.ed.attr_text | h.ed.attr_highlight) << "its cursor line is bright";
    }
}

TEST(Split, AltJGoesBackToEachWindowsPlaceAndColumn) {
    editor_harness h;
    start_at(h, 11, 5);
    h.keys({key::alt_o});
    press(h, key::down, 4);
    h.keys({key::end});
    EXPECT_EQ(cursor_spot(h), (screen_spot{17, 7}));
    h.keys({key::alt_j});
    EXPECT_EQ(cursor_spot(h), (screen_spot{10, 5})) << "back where the upper window was left";
    EXPECT_EQ(h.trimmed(23), window_hint) << "on the message row of the window left";
    EXPECT_EQ(row_figure(h, 12), 11);
    h.keys({key::up, key::up});
    h.keys({key::alt_j});
    EXPECT_EQ(cursor_spot(h), (screen_spot{17, 7}));
    EXPECT_EQ(row_figure(h, 24), 15);
    EXPECT_EQ(h.trimmed(8), "line 9") << "the window left keeps what was drawn there";
    h.keys({key::alt_j});
    EXPECT_EQ(cursor_spot(h), (screen_spot{8, 5}));
}

TEST(Split, AltOAgainZoomsTheCurrentWindowToTheWholeScreen) {
    editor_harness h;
    start_at(h, 11);
    h.keys({key::alt_o, key::down, key::down});
    h.keys({key::alt_o});
    EXPECT_FALSE(h.ed.split_mode);
    EXPECT_EQ(h.trimmed(0), "line 11") << "the view keeps its first line, now on row 0";
    EXPECT_EQ(h.trimmed(19), "line 30");
    EXPECT_EQ(h.trimmed(20), "");
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(row_figure(h, 24), 13);
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 0}));
    h.keys({key::alt_j});
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 0})) << "Alt-J does nothing with one window";
}

// What the upper window's record must make of a change made through the lower
// window: the cursor comes back to the same character of the same line.
TEST(Split, ChangesThroughOneWindowKeepTheOtherWindowsPlace) {
    // One edit made through the lower window, and where the upper window's cursor must then be.
    struct change {
        const char* what;
        std::function<void(editor_harness&)> keys;
        // Text of the upper window's cursor line after the edit.
        std::string line;
        long line_no;
        int column;  // 1-based, as the status row shows it
    };
    const change cases[] = {
        {"lines added above", [](editor_harness& h) { h.keys({key::ctrl_home, key::enter, key::enter, key::enter}); },
         "line 11", 14, 6},
        {"lines deleted above", [](editor_harness& h) { h.keys({key::ctrl_home, key::alt_l, key::alt_l}); },
         "line 11", 9, 6},
        {"lines joined above", [](editor_harness& h) { h.keys({key::ctrl_home, key::end, key::del}); },
         "line 11", 10, 6},
        {"its line deleted", [](editor_harness& h) { h.keys({key::alt_l}); }, "line 12", 11, 6},
        {"its line joined to the one above", [](editor_harness& h) { h.keys({key::up, key::end, key::del}); },
         "line 10line 11", 10, 13},
        {"its line split before it", [](editor_harness& h) { h.keys({key::home, key::right, key::enter}); },
         "ine 11", 12, 5},
        {"text replaced before it",
         [](editor_harness& h) {
             // Replacing "line" by "L" takes 3 characters out before index 5, which leaves index
             // 2, column 3.
             h.keys({key::up, key::home, key::f5});
             h.type("line\rL\r");
         },
         "L 11", 11, 3},
        {"a block deleted around it",
         [](editor_harness& h) { h.keys({key::up, key::f7, key::down, key::down, key::f7, 'd'}); },
         "line 13", 10, 6},
        {"lines added below", [](editor_harness& h) { h.keys({key::ctrl_end, key::enter}); }, "line 11", 11, 6},
    };
    for (const change& c : cases) {
        editor_harness h;
        start_at(h, 11, 5);
        h.keys({key::alt_o});
        c.keys(h);
        h.keys({key::alt_j});
        // The cursor keeps its row where enough lines precede its line.
        const int row = std::min(10, static_cast<int>(c.line_no) - 1);
        EXPECT_EQ(h.trimmed(row), c.line) << c.what;
        EXPECT_EQ(row_figure(h, 12), c.line_no) << c.what;
        EXPECT_EQ(cursor_spot(h), (screen_spot{row, c.column - 1})) << c.what;
    }
}

TEST(Split, ChangesThroughTheUpperWindowKeepTheLowerWindowsPlace) {
    editor_harness h;
    start_at(h, 11);
    h.keys({key::alt_o});
    press(h, key::down, 5);  // line 16 on row 18
    h.keys({key::alt_j, key::ctrl_home, key::alt_l, key::alt_l, key::alt_l});
    h.keys({key::alt_j});
    EXPECT_EQ(row_figure(h, 24), 13);
    EXPECT_EQ(h.trimmed(18), "line 16");
    EXPECT_EQ(cursor_spot(h), (screen_spot{18, 0}));
    EXPECT_EQ(h.trimmed(13), "line 11") << "drawn again with the lines as they are now";
}

}  // namespace
}  // namespace mivo::testing
