// The screen as wide as the display: text windows, their scrolling, the
// marks of cut lines, the mouse, the message and status rows, a display that
// changes its width; and MIVO_SCREEN=PC, which keeps the PC's 80 columns.
#include <gtest/gtest.h>

#include <string>

#include "core/keyboard.h"
#include "support/buffer_fixture.h"
#include "support/cursor_readout.h"
#include "support/editor_harness.h"
#include "support/positions.h"
#include "view/cut_marks.h"
#include "view/window.h"

namespace mivo::testing {
namespace {

// Rows count from 0, so on this display the status row is 39 (tall - 1) and the message row is 38
// (tall - 2).
constexpr int wide = 132, tall = 40;

// An editor on a display of `cols` x `rows` with today's screen.
struct wide_editor : editor_harness {
    // A plain harness keeps the PC's 80 columns, as the last test here relies on, so both settings
    // are made before a test calls start.
    explicit wide_editor(int cols = wide, int rows = tall) : editor_harness(rows) {
        pc.set_display_cols(cols);
        ed.pc_screen = false;
    }
};

// The alphabet over and over, so the letter in a cell tells which index it came from, up to a
// multiple of 26: index 120 gives 'q'.
std::string letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

std::string cells(const editor_harness& h, int row, int from, int count) {
    return h.row(row).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
}

TEST(WholeWidth, ALongLineFillsTheRowAndShowsWhereItGoesOn) {
    wide_editor h;
    h.start({"x"});
    fill_buffer(h.ed, {letters(200), "short"});
    h.pass();
    EXPECT_EQ(h.ed.geometry.cols, wide);
    // 200 letters do not fit in 132 columns: columns 0 to 130 show text, and column 131 gives up
    // its letter to the mark.
    EXPECT_EQ(cells(h, 0, 0, wide - 1), letters(wide - 1));
    EXPECT_EQ(h.at(0, wide - 1).ch, cut_right_glyph);
    EXPECT_EQ(h.at(0, wide - 1).attr, 0x1C) << "light red on the cursor line's blue";
    EXPECT_EQ(h.at(1, wide - 1).ch, ' ') << "a line that fits has no mark";

    // End: the line's end at the right margin, the width less 5; the
    // start scrolled off to the left.
    h.keys({key::end});
    EXPECT_EQ(h.ed.view().cursor_col, screen_col(wide - 5));
    // The cursor stands after the last letter, at display column 200, so 200 - 127 = 73 columns
    // are scrolled off.
    EXPECT_EQ(h.ed.view().hscroll, display_col(200 - (wide - 5)));
    EXPECT_EQ(h.at(0, 0).ch, cut_left_glyph);
    EXPECT_EQ(h.at(0, 0).attr, 0x1C);
    // The mark covers letter 73 in column 0, so the text runs from letter 74 in column 1 to letter
    // 199 in column 126, just left of the cursor.
    EXPECT_EQ(cells(h, 0, 1, wide - 6), letters(200).substr(200 - (wide - 6)));
    EXPECT_NE(h.at(0, wide - 1).ch, cut_right_glyph) << "nothing beyond the end";
    EXPECT_EQ(h.at(1, 0).ch, cut_left_glyph) << "a line ending left of the scroll shows its mark only";
    EXPECT_EQ(cells(h, 1, 1, wide - 1), std::string(wide - 1, ' '));
    EXPECT_EQ(h.status_row().substr(20, 9), "Col:  201");

    // A click on column 120 of the unscrolled line puts the cursor there.
    h.keys({key::home});
    h.pc.push_click(0, 120);
    h.pass();
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 120}));
    EXPECT_EQ(h.ed.view().cur_index, text_index(120));
    EXPECT_EQ(h.status_row().substr(20, 9), "Col:  121");
}

TEST(WholeWidth, AMarkTakesTheCutCharacterWholeAndNothingOnAnEmptyLine) {
    wide_editor h;
    h.start({"x"});
    // A tab across the left edge; a wide character across the right one.
    const std::string cjk = "\xE4\xB8\xAD";
    // With a scroll of 2, the tab (display columns 0 to 2) is cut by the left edge. Unscrolled,
    // the wide character needs columns 131 and 132 but the row ends at 131, while the last line's
    // 132 letters end exactly there.
    fill_buffer(h.ed, {"\t" + letters(60), letters(wide - 1) + cjk, "", letters(wide)});
    h.check_invariants = false;  // a scrolled view with the cursor left where it was
    h.ed.view().hscroll = display_col(2);
    h.pass();
    EXPECT_EQ(h.at(0, 0).ch, cut_left_glyph) << "the tab's cells left of the edge";
    EXPECT_EQ(h.at(2, 0).ch, ' ') << "an empty line has nothing to the left";
    EXPECT_EQ(h.at(3, 0).ch, cut_left_glyph);
    h.ed.view().hscroll = display_col(0);
    // The scroll is written straight into the view, not through place_column, which sets this flag
    // itself, so the test has to ask for the redraw.
    h.ed.redraw_all = true;
    h.pass();
    EXPECT_EQ(h.at(1, wide - 1).ch, cut_right_glyph) << "half of a wide character is cut";
    EXPECT_NE(h.at(3, wide - 1).ch, cut_right_glyph) << "a line exactly as wide as the row";
}

TEST(WholeWidth, TheStatusRowKeepsItsColumnsAndTheMessageRowRunsOn) {
    wide_editor h;
    h.start({"name.c"});
    fill_buffer(h.ed, {"a", "b"});
    h.pass();
    const std::string row = h.status_row();
    EXPECT_EQ(row.substr(0, 14), " Row: 1    / 2");
    EXPECT_EQ(row.substr(20, 7), "Col:  1");
    EXPECT_EQ(row.substr(32, 4), "MEM:");
    EXPECT_EQ(row.substr(46, 4), "IAsD");
    EXPECT_EQ(row.substr(52, 14), "File : name.c ");
    // The file field starts at column 52 and is 14 cells long, so the blank rest begins at 66; it
    // must still carry the status row's attribute.
    for (int c = 66; c < wide; ++c) {
        EXPECT_EQ(h.at(tall - 1, c).ch, ' ') << c;
        EXPECT_EQ(h.at(tall - 1, c).attr, h.ed.attr_status) << c;
    }
    for (int c = 0; c < wide; ++c) EXPECT_EQ(h.at(tall - 2, c).attr, h.ed.attr_message) << c;

    // A file name's field runs to the last column before it scrolls.
    h.keys({key::f3});
    const std::string name = letters(300);
    h.type(name);
    const std::string shown = h.row(tall - 2);
    // The last column is kept for the cursor: the 20 cells at the right edge hold the name's last
    // 19 letters and one blank.
    EXPECT_EQ(shown.substr(wide - 20), name.substr(name.size() - 19) + " ");
    EXPECT_EQ(cursor_spot(h), (screen_spot{tall - 2, wide - 1}));
    h.keys({key::esc});
}

TEST(WholeWidth, TypingScrollsAtTheWidthLessFive) {
    wide_editor h;
    h.start({"x"});
    h.type(letters(wide));
    EXPECT_EQ(h.ed.view().cursor_col, screen_col(wide - 5));
    // After 132 letters the cursor is at display column 132; held at screen column 127, it leaves
    // a scroll of 5.
    EXPECT_EQ(h.ed.view().hscroll, display_col(5));
    EXPECT_EQ(h.at(0, 0).ch, cut_left_glyph);
}

TEST(WholeWidth, BothWindowsOfASplitTakeTheWholeWidth) {
    wide_editor h;
    h.start({"x"});
    // The six lines are alike, so the rows expected below hold whichever line each window has at
    // its top.
    fill_buffer(h.ed, {letters(wide + 10), letters(wide + 10), letters(wide + 10), letters(wide + 10),
                       letters(wide + 10), letters(wide + 10)});
    h.pass();
    for (int i = 0; i < 4; ++i) h.keys({key::down});
    h.keys({key::alt_o});
    ASSERT_TRUE(h.ed.split_mode);
    const int lower_top = h.ed.windows[1].top_row;
    EXPECT_EQ(cells(h, 0, 0, wide - 1), letters(wide - 1));
    EXPECT_EQ(cells(h, lower_top, 0, wide - 1), letters(wide - 1));
    EXPECT_EQ(h.at(lower_top, wide - 1).ch, cut_right_glyph);
}

TEST(WholeWidth, TheScreenFollowsTheDisplaysWidth) {
    wide_editor h;
    h.start({"x"});
    h.type(letters(wide - 10));
    ASSERT_EQ(h.ed.view().cursor_col, screen_col(wide - 10));
    // The arguments are rows, then columns. The cursor at column 122 was left of the old margin,
    // 127, but is beyond the new one, 100 - 5 = 95.
    h.pc.push_resize(tall, 100);
    h.pass();
    EXPECT_EQ(h.ed.geometry.cols, 100);
    EXPECT_EQ(h.pc.screen_cols(), 100);
    EXPECT_EQ(h.ed.view().cursor_col, screen_col(95)) << "kept left of the new margin";
    // The text position does not change, only how it is split: 122 = 95 on the screen + 27
    // scrolled off.
    EXPECT_EQ(h.ed.view().hscroll, display_col(wide - 10 - 95));
    EXPECT_EQ(h.at(0, 0).ch, cut_left_glyph);
    EXPECT_EQ(h.status_row().substr(46, 4), "IAsD");
    h.pc.push_resize(tall, 200);
    h.keys({key::home});
    EXPECT_EQ(h.ed.geometry.cols, 200);
    EXPECT_EQ(h.trimmed(0), letters(wide - 10));
    // The columns gained by widening must be painted too, not just the 100 that were there before.
    for (int c = 0; c < 200; ++c) EXPECT_EQ(h.at(tall - 1, c).attr, h.ed.attr_status) << c;
}

TEST(WholeWidth, ThePcScreenKeepsEightyColumnsWithoutMarks) {
    editor_harness h(tall);
    h.pc.set_display_cols(wide);
    h.start({"x"});
    fill_buffer(h.ed, {letters(200)});
    h.keys({key::end});
    EXPECT_EQ(h.ed.geometry.cols, pc_cols);
    EXPECT_EQ(h.pc.screen_cols(), pc_cols);
    EXPECT_EQ(h.ed.view().cursor_col, screen_col(75));
    // The PC screen's margin is 75, so the scroll is 125 and column 0 shows letter 125, a 'v',
    // where the wide screen would put a mark.
    EXPECT_EQ(h.at(0, 0).ch, static_cast<std::uint8_t>(letters(200)[200 - 75]));
    h.keys({key::home});
    // Letter 79 is a 'b' (79 = 3 * 26 + 1): the last column keeps its text though the line goes
    // on.
    EXPECT_EQ(h.at(0, 79).ch, static_cast<std::uint8_t>('b'));
    h.pc.push_resize(tall, 200);
    h.pass();
    EXPECT_EQ(h.ed.geometry.cols, pc_cols);
}

}  // namespace
}  // namespace mivo::testing
