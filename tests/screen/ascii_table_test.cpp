/*
 * Sends keys to an editor in a test harness and reads back the screen's characters, attributes and
 * the editor's state, for the ASCII table window and for the display of a key's code.
 * table_fixture opens the table with Alt-T and turns places inside the window into screen places
 * through the window's current frame. Tests that need the screen as it was before, or another
 * height, set up the harness themselves. Page and position live in the editor, so they last from
 * one opening of the table to the next, and the order of keys within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "screen/ascii_table.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

// The table open on an editor; rows and columns inside the window as the
// window counts them (row -1 and row 17 are the border lines).
struct table_fixture {
    table_fixture() {
        h.start({"x"});
        h.keys({key::alt_t});
    }
    const popup_frame& frame() const { return h.ed.frames[frame_ascii]; }
    // The 1 steps over the border, so row 0 is the first line inside and row -1 the top border
    // itself. The frame is looked up on each call and may have moved since the last.
    cell at(int row, int col) const { return h.at(frame().top + 1 + row, frame().left + 1 + col); }
    std::string text(int row, int col, int n) const {
        return h.row(frame().top + 1 + row).substr(frame().left + 1 + col, n);
    }
    // The 24 characters of a code line (row 1 to 16).
    std::string line(int row) const { return text(row, 1, 24); }

    editor_harness h;
};

TEST(AsciiTable, FirstPageNamesTheControlCodes) {
    table_fixture t;
    const editor& ed = t.h.ed;
    EXPECT_EQ(t.frame().left, 27);
    // 201 and 188 are the double-line corners of code page 437. From (0,27) to (18,54) they leave
    // 17 rows of 26 columns inside.
    EXPECT_EQ(t.h.at(0, 27).ch, 201);
    EXPECT_EQ(t.h.at(18, 54).ch, 188);
    EXPECT_EQ(t.text(-1, 6, 15), "[ ASCII Table ]");
    EXPECT_EQ(t.text(17, 1, 24), "[ \x18/\x19 or <Esc> to Exit ]");
    EXPECT_EQ(t.at(17, 1).attr, ed.attr_status);
    EXPECT_EQ(t.text(0, 1, 24), " Dec  Hex  Ch  Control  ");
    EXPECT_EQ(t.at(0, 3).attr, ed.attr_accent);
    EXPECT_EQ(t.line(1), " 00   00       Null  ^@ ") << "no glyph for code 0";
    EXPECT_EQ(t.line(2), " 01   01   \x01   SOH   ^A ");
    EXPECT_EQ(t.line(14), " 13   0D   \x0D   CR    ^M ");
    // The lines alternate in colour: odd rows have the label attribute and even rows the status
    // attribute, checked at both ends of the page.
    EXPECT_EQ(t.at(1, 5).attr, ed.attr_label);
    EXPECT_EQ(t.at(2, 5).attr, ed.attr_status);
    EXPECT_EQ(t.at(16, 5).attr, ed.attr_status);
    EXPECT_EQ(t.at(15, 5).attr, ed.attr_label);
    EXPECT_EQ(t.text(5, 0, 1) + t.text(5, 25, 1), "  ") << "the inside's edge columns stay blank";
    EXPECT_TRUE(t.h.pc.cursor_hidden());
}

TEST(AsciiTable, TwoColumnPages) {
    table_fixture t;
    // Pages 0 and 1 hold 16 codes each and the later ones 32, so page p from 2 on begins at 32 *
    // (p - 1): page 2 at 32, page 8 at 224.
    t.h.keys({key::down, key::down});
    EXPECT_EQ(t.text(0, 1, 24), " Dec  Hx  Ch Dec  Hx  Ch");
    EXPECT_EQ(t.at(0, 1).attr, t.h.ed.attr_label);
    EXPECT_EQ(t.line(1), "  32  20      48  30  0 ");
    EXPECT_EQ(t.line(16), "  47  2F  /   63  3F  ? ");
    // One more than the two steps back to page 0, to cross the edge.
    t.h.keys({key::up, key::up, key::up});
    EXPECT_EQ(t.h.ed.ascii_page, 8) << "Up on page 0 wraps to page 8";
    EXPECT_EQ(t.line(1), " 224  E0  \xE0  240  F0  \xF0 ");
    EXPECT_EQ(t.line(16), " 239  EF  \xEF  255  FF  \xFF ");
    t.h.keys({key::down});
    EXPECT_EQ(t.h.ed.ascii_page, 0) << "Down on page 8 wraps to page 0";
    EXPECT_EQ(t.line(1), " 00   00       Null  ^@ ");
}

// Walking all nine pages shows every code exactly once, each with its own
// glyph beside its decimal and hexadecimal value.
TEST(AsciiTable, EveryCodeOnceWithItsGlyph) {
    table_fixture t;
    // A multiset, because a plain set would hide a code that is shown twice.
    std::multiset<int> seen;
    for (int page = 0; page < ascii_page_count; ++page) {
        for (int row = 1; row <= 16; ++row) {
            const std::string l = t.line(row);
            // The arguments are offsets and lengths within the 24 characters of a code line. atoi
            // and strtol skip the leading blanks of right-aligned numbers.
            auto check = [&](int dec_at, int dec_len, int hex_at, int hex_len, int glyph_at) {
                const int code = std::atoi(l.substr(dec_at, dec_len).c_str());
                EXPECT_EQ(std::strtol(l.substr(hex_at, hex_len).c_str(), nullptr, 16), code) << l;
                if (code != 0) {
                    // char may be signed, and codes from 128 up would then compare as negative
                    // numbers without the cast.
                    EXPECT_EQ(static_cast<std::uint8_t>(l[glyph_at]), code) << l;
                }
                seen.insert(code);
            };
            if (page < 2) {
                check(1, 2, 6, 2, 11);
            } else {
                // Two codes share the line, the second 12 characters after the first.
                check(1, 3, 5, 3, 10);
                check(13, 3, 17, 3, 22);
            }
        }
        t.h.keys({key::down});
    }
    // Two pages of 16 and seven of 32 make 32 + 224 = 256. The ninth Down has wrapped back to page
    // 0.
    EXPECT_EQ(seen.size(), 256u);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(seen.count(code), 1u) << code;
    EXPECT_EQ(t.h.ed.ascii_page, 0);
}

TEST(AsciiTable, MovesSidewaysAndKeepsPageAndPlace) {
    editor_harness h;
    h.start({"x"});
    std::vector<std::string> before;
    for (int r = 0; r < 25; ++r) before.push_back(h.row(r));
    auto left = [&] { return h.ed.frames[frame_ascii].left; };
    h.keys({key::alt_t, key::home});
    EXPECT_EQ(left(), 0);
    EXPECT_EQ(h.at(0, 0).ch, 201);
    h.keys({key::left});
    EXPECT_EQ(left(), 0) << "Left at column 0 does nothing";
    h.keys({key::right});
    EXPECT_EQ(left(), 1);
    EXPECT_EQ(h.at(5, 0).ch, before[5][0]) << "the old place is restored";
    // PgUp puts the right border on column 79. The window is 28 columns wide, so its left border
    // is then on column 52.
    h.keys({key::pgup});
    EXPECT_EQ(h.ed.frames[frame_ascii].right, 79);
    h.keys({key::right});
    EXPECT_EQ(left(), 52) << "Right at column 79 does nothing";
    // One step left to column 51 and five pages down. Both are looked for again after the window
    // has been closed and reopened.
    h.keys({key::left, key::down, key::down, key::down, key::down, key::down});
    h.keys({key::esc});
    EXPECT_EQ(h.trimmed(23), " Press F1 for Help");
    // Stops before row 23, the message row, which may read differently after the window than
    // before it.
    for (int r = 0; r < 23; ++r) EXPECT_EQ(h.row(r), before[r]) << r;
    h.keys({key::alt_t});
    EXPECT_EQ(left(), 51);
    // Screen row 2 is the window's row 1, and column 53 is left border 51, one edge column and the
    // start of the line. Page 5 begins at 32 * 4 = 128.
    EXPECT_EQ(h.row(2).substr(53, 24), " 128  80  \x80  144  90  \x90 ") << "page 5 again";
    // Space takes the window back to the place where it first opens.
    h.keys({' '});
    EXPECT_EQ(left(), 27);
    EXPECT_EQ(h.ed.frames[frame_ascii].top, 0);
    EXPECT_EQ(h.ed.frames[frame_ascii].bottom, 18);
}

struct key_code_case {
    int code;
    std::string shown;
};

TEST(KeyCodeDisplay, ShowsHexDecimalAndGlyphOnTheMessageRow) {
    // One-digit numbers are padded with a blank to two places. The keys without a character show
    // their scan code plus 80 hex: F1 has 3B and gives BB, Alt-X has 2D and gives AD.
    const key_code_case cases[] = {
        {'A', "Hex : 41 Dec : 65 Char : A "},
        {key::f1, "Hex : BB Dec : 187 Char : \xBB "},
        {key::enter, "Hex :  D Dec : 13 Char : \x0D "},
        {key::tab, "Hex :  9 Dec :  9 Char : \x09 "},
        {key::alt_x, "Hex : AD Dec : 173 Char : \xAD "},
    };
    for (int rows : {25, 50}) {
        for (const key_code_case& c : cases) {
            editor_harness h(rows);
            h.start({"x"});
            // The message row is the last but one: 23 on 25 rows, 48 on 50.
            const int message_row = rows - 2;
            h.keys({key::ctrl_v});
            EXPECT_EQ(h.row(message_row).substr(0, 24), " Enter Key Combination :");
            EXPECT_TRUE(h.pc.cursor_hidden());
            h.keys({c.code});
            // The key is shown and not carried out, Alt-X included.
            EXPECT_FALSE(h.finished());
            const std::string row = h.row(message_row);
            EXPECT_EQ(row.substr(0, c.shown.size()), c.shown) << c.code;
            // The rest of the row must be blank, so nothing of an earlier message shows behind the
            // text.
            EXPECT_EQ(row.substr(c.shown.size()), std::string(80 - c.shown.size(), ' '));
            EXPECT_EQ(h.at(message_row, 3).attr, h.ed.attr_message);
            // The key must not be kept as the answer to a prompt.
            EXPECT_TRUE(h.ed.previous_answer.empty());
            h.pass();
            EXPECT_EQ(h.trimmed(message_row), " Press F1 for Help") << "until the next key";
        }
    }
}

}  // namespace
}  // namespace mivo::testing
