/*
 * Tests the lowest drawing layer: how a string is expanded into the cells of a row, how single
 * cells are addressed, and how the start-up mode sets colours and cursor shapes. The string cases
 * go through drawn(), which writes row 3 and turns it into text that marks fill cells. The other
 * tests read cells, attributes or the simulated machine directly.
 */
#include <gtest/gtest.h>

#include "core/video.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

struct row_case {
    const char* name;
    const char* text;
    int skip;
    const char* shown;  // the first cells of the row, '.' for a fill cell
};

// Cells written from the text are in 0x17, the fill after it in 0x70, so the
// expected string tells text blanks (' ') from fill blanks ('.').
std::string drawn(editor_harness& h, const char* text, int skip) {
    // A cell is judged by its attribute alone, so the two attributes must differ or text and fill
    // could not be told apart.
    put_string(h.ed, 3, 0, skip, text, 0x17, 0x70);
    std::string out;
    for (int col = 0; col < 80; ++col) {
        const cell c = h.at(3, col);
        out += c.attr == 0x70 ? '.' : static_cast<char>(c.ch);
    }
    return out;
}

// Google Test finds this by argument lookup, so it must stay in the namespace of row_case.
// Failures then name the case.
void PrintTo(const row_case& c, std::ostream* out) { *out << c.name; }

class PutString : public ::testing::TestWithParam<row_case> {};

TEST_P(PutString, ExpandsSkipsAndPads) {
    editor_harness h;
    h.start({"x"});
    const row_case& c = GetParam();
    const std::string row = drawn(h, c.text, c.skip);
    // Only the start of the row is compared, as far as the expected string reaches.
    EXPECT_EQ(row.substr(0, std::string(c.shown).size()), c.shown) << row;
    EXPECT_EQ(row.size(), 80u);
}

const std::string long_text(100, 'x');

// Tab stops lie at columns 3, 7, 11 and so on, so a tab gives one to four blanks: after abc it
// fills columns 3 to 6. The skip counts expanded cells, so skipping 2 of a leading tab's 3 blanks
// leaves one. The literal "a\x01" "b" is split because the hex escape would otherwise swallow the
// b.
INSTANTIATE_TEST_SUITE_P(
    Rows, PutString,
    ::testing::Values(
        row_case{"empty", "", 0, "................"},
        row_case{"tab_first", "\tX", 0, "   X...."},
        row_case{"tab_after_three", "abc\tX", 0, "abc    X.."},
        row_case{"tab_after_four", "abcd\tX", 0, "abcd   X.."},
        row_case{"tab_straddles_skip", "\tX", 2, " X..."},
        row_case{"control_shown_blank", "a\x01" "b", 0, "a b.."},
        row_case{"control_inside_skip", "\x01" "ab", 1, "ab..."},
        row_case{"form_feed_glyph", "a\fb", 0, "a\fb.."},
        row_case{"high_bytes_glyphs", "\xB0\xCD", 0, "\xB0\xCD.."},
        row_case{"skip_beyond_text", "abc", 10, "........"},
        row_case{"newline_is_one_blank", "ab\n", 0, "ab ..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PutString, CutsAfterEightyCellsWithoutTouchingTheNextRow) {
    editor_harness h;
    h.start({"x"});
    // An empty string fills row 4 with 0x42, a marker that any overrun from row 3 would overwrite.
    put_string(h.ed, 4, 0, 0, "", 0x07, 0x42);
    // The tab starts in column 79 and would need four cells, but only the first fits; the rest and
    // zz are dropped.
    const std::string text = std::string(79, 'y') + "\tzz";
    put_string(h.ed, 3, 0, 0, text.c_str(), 0x17, 0x70);
    EXPECT_EQ(h.at(3, 79).ch, ' ');
    EXPECT_EQ(h.at(3, 79).attr, 0x17);
    EXPECT_EQ(h.at(4, 0).attr, 0x42);
    // Skipping 5 of the 100 x leaves more than a full row, so the closing exclamation mark is
    // never reached.
    put_string(h.ed, 3, 0, 5, (long_text + "!").c_str(), 0x17, 0x70);
    EXPECT_EQ(h.row(3), std::string(80, 'x'));
}

TEST(PutChar, AddressesCellsLinearlyAndIgnoresThePastTheEnd) {
    editor_harness h;
    h.start({"x"});
    // The cell index is 3 * 80 + 82 = 322, which is row 4, column 2.
    put_char(h.ed, 3, 82, 'Q', 0x4F);  // column past 79 falls on the next row
    EXPECT_EQ(h.at(4, 2).ch, 'Q');
    EXPECT_EQ(h.at(4, 2).attr, 0x4F);
    // Both calls give index 2000, one past the last cell of a 25-row screen, and must write
    // nothing.
    put_char(h.ed, 25, 0, 'Z', 0x4F);
    put_char(h.ed, 24, 80, 'Z', 0x4F);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(h.row(r).find('Z'), std::string::npos);
}

TEST(VideoInit, AttributesAndCursorShapesFollowTheMode) {
    struct expected {
        int mode;
        std::uint8_t text, highlight, message, popup;
        cursor_shape insert;
    };
    for (const expected& e : {expected{3, 0x17, 0x08, 0x1E, 0x1E, 0x0006},
                              expected{2, 0x07, 0x08, 0x0F, 0x70, 0x0006},
                              expected{7, 0x07, 0x0F, 0x0F, 0x70, 0x040C}}) {
        editor_harness h(25, e.mode);
        // Set before start, because the editor takes its normal cursor shape from the one it finds
        // at start-up.
        h.pc.set_startup_shape(0x0B0C);
        h.start({"x"});
        EXPECT_EQ(h.ed.attr_text, e.text) << e.mode;
        EXPECT_EQ(h.ed.attr_highlight, e.highlight) << e.mode;
        EXPECT_EQ(h.ed.attr_message, e.message) << e.mode;
        EXPECT_EQ(h.ed.attr_popup, e.popup) << e.mode;
        EXPECT_EQ(h.ed.cursor_insert, e.insert) << e.mode;
        EXPECT_EQ(h.ed.cursor_normal, 0x0B0C) << e.mode;
        EXPECT_EQ(h.pc.shape(), e.insert) << "the editor starts in insert mode";
    }
}

TEST(VideoInit, RefusesAnythingButAnEightyColumnTextScreen) {
    // The first two pairs fail on the mode and the last two on the height. The help tests run on
    // 21 rows, so 20 is just below what is accepted.
    for (auto [rows, mode] : {std::pair{25, 1}, std::pair{25, 4}, std::pair{20, 3}, std::pair{0, 3}}) {
        editor_harness h(rows, mode);
        h.start({"x"});
        EXPECT_TRUE(h.finished());
        EXPECT_EQ(h.pc.stdout_text(), "Sorry...This Editor Requires 80 Column Text");
    }
}

TEST(HideCursor, ParksTheCursorPastTheLastCellOnAnyHeight) {
    for (int rows : {24, 25, 60}) {
        editor_harness h(rows);
        h.start({"x"});
        hide_cursor(h.ed);
        EXPECT_TRUE(h.pc.cursor_hidden()) << rows;
    }
}

}  // namespace
}  // namespace mivo::testing
