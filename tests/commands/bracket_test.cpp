// Alt-B: where the cursor and the view land, and what the message row says.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

const std::string not_balanced = " Brackets NOT Balanced";

// The cursor to line `line_no` (from 1), index `index`, by keys.
void go_to(editor_harness& h, int line_no, int index) {
    // Starting from the top left makes the following counts absolute. The index counts presses of
    // Right, so a tab is one step however wide it is drawn.
    h.keys({key::ctrl_home});
    press(h, key::down, line_no - 1);
    press(h, key::right, index);
}

// Lines count from 1 and indexes from 0, while the status row counts columns from 1. The checks
// therefore add 1 to an index: to_index 5 is expected as column 6.
struct bracket_case {
    const char* name;
    std::vector<std::string> lines;
    int from_line, from_index;
    int to_line, to_index;  // 0: no partner
};

// GoogleTest finds this by argument type and uses it in failure reports in place of a dump of the
// struct's bytes.
void PrintTo(const bracket_case& c, std::ostream* out) { *out << c.name; }

class BracketMatch : public ::testing::TestWithParam<bracket_case> {};

TEST_P(BracketMatch, LandsOnThePartnerOrSaysThereIsNone) {
    const bracket_case& c = GetParam();
    editor_harness h;
    start_with(h, c.lines);
    go_to(h, c.from_line, c.from_index);
    h.keys({key::alt_b});
    // A failed search must leave the cursor where it was, not where the scan gave up. The return
    // skips the checks of a target that does not exist.
    if (c.to_line == 0) {
        EXPECT_EQ(h.message(), not_balanced);
        EXPECT_EQ(read_status(h).line_no, c.from_line);
        EXPECT_EQ(read_status(h).column, c.from_index + 1);
        return;
    }
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(read_status(h).line_no, c.to_line);
    EXPECT_EQ(read_status(h).column, c.to_index + 1);
}

const bracket_case bracket_cases[] = {
    {"outer_open_to_outer_close", {"((a)b)"}, 1, 0, 1, 5},
    {"outer_close_back_to_outer_open", {"((a)b)"}, 1, 5, 1, 0},
    {"inner_pair", {"((a)b)"}, 1, 1, 1, 3},
    {"square_across_lines", {"x[", " [a]", "]"}, 1, 1, 3, 0},
    {"curly_back_across_lines", {"{", "  { }", "}"}, 3, 0, 1, 0},
    {"angle", {"<a>"}, 1, 0, 1, 2},
    {"skips_string_char_and_comment", {"( \")\" ')' /* ) */ x)"}, 1, 0, 1, 19},
    {"skips_them_backward", {"( \"(\" '(' /* ( */ x)"}, 1, 19, 1, 0},
    {"comment_over_lines", {"{ /* }", "} */", "}"}, 1, 0, 3, 0},
    {"apostrophe_in_comment_still_toggles", {"( /* don't ) */ )"}, 1, 0, 0, 0},
    {"apostrophe_in_string_still_toggles", {"( \"it's\" ) ' )"}, 1, 0, 1, 13},
    {"comparison_upsets_angles", {"<a < b>"}, 1, 0, 0, 0},
    {"no_partner_forward", {"(a", "b"}, 1, 0, 0, 0},
    {"no_partner_backward", {"a", "b)"}, 2, 1, 0, 0},
    {"close_at_start_of_first_line", {")a("}, 1, 0, 0, 0},
    {"close_at_line_start_partner_above", {"(a", ")"}, 2, 0, 1, 0},
    {"after_a_tab", {"\t(", ")"}, 1, 1, 2, 0},
};

INSTANTIATE_TEST_SUITE_P(Brackets, BracketMatch, ::testing::ValuesIn(bracket_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Brackets, OtherCharactersDoNothingAndSayNothing) {
    editor_harness h;
    // The cursor is on the "a", right before a bracket. Alt-B looks at the character under the
    // cursor and does not search for a bracket nearby.
    start_with(h, {"a(b)"});
    h.keys({key::ctrl_d});  // a message that the next key's reset replaces
    h.keys({key::alt_b});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(read_status(h).column, 1);
}

TEST(Brackets, TheJumpIsRememberedForCtrlG) {
    editor_harness h;
    start_with(h, {"{", "a", "b", "}"});
    h.keys({key::alt_b});
    ASSERT_EQ(read_status(h).line_no, 4);
    h.keys({key::ctrl_g});
    EXPECT_EQ(read_status(h).line_no, 1);
}

// Sixty lines, the outer pair on the first and last.
std::vector<std::string> long_block() {
    // Sixty lines do not fit the 23 text rows, so a jump between the ends has to scroll. The lines
    // between hold no brackets that could disturb the count.
    std::vector<std::string> lines = numbered_lines(60);
    lines.front() = "{";
    lines.back() = "}";
    return lines;
}

TEST(Brackets, APartnerBelowLandsOnTheLastTextRowOneAboveOnTheFirst) {
    editor_harness h;
    start_with(h, long_block());
    h.keys({key::alt_b});
    EXPECT_EQ(read_status(h).line_no, 60);
    EXPECT_EQ(cursor_spot(h), (screen_spot{22, 0}));
    EXPECT_EQ(h.trimmed(22), "}");
    EXPECT_EQ(h.trimmed(0), "line 38");
    h.keys({key::alt_b});
    EXPECT_EQ(read_status(h).line_no, 1);
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
    EXPECT_EQ(h.trimmed(0), "{");
    EXPECT_EQ(h.trimmed(1), "line 2");
}

TEST(Brackets, APartnerOnTheScreenDoesNotScroll) {
    editor_harness h;
    std::vector<std::string> lines = long_block();
    lines[9] = "(";
    lines[14] = ")";
    start_with(h, lines);
    go_to(h, 15, 0);
    h.keys({key::alt_b});
    EXPECT_EQ(read_status(h).line_no, 10);
    EXPECT_EQ(cursor_spot(h), (screen_spot{9, 0}));
    EXPECT_EQ(h.trimmed(0), "{");
}

TEST(Brackets, TheViewFollowsInTheLowerWindowOfASplitScreen) {
    editor_harness h;
    start_with(h, long_block());
    press(h, key::down, 9);
    h.keys({key::alt_o, key::ctrl_home});  // the lower window: text rows 12 to 22
    ASSERT_EQ(cursor_spot(h), (screen_spot{12, 0}));
    h.keys({key::alt_b});
    EXPECT_EQ(read_status(h).line_no, 60);
    EXPECT_EQ(cursor_spot(h), (screen_spot{22, 0}));
    EXPECT_EQ(h.trimmed(12), "line 50");
    EXPECT_EQ(h.trimmed(0), "{") << "the upper window stays as it was";
    h.keys({key::alt_b});
    // The first row here is the window's own, row 12, and not row 0 of the screen.
    EXPECT_EQ(cursor_spot(h), (screen_spot{12, 0}));
    EXPECT_EQ(h.trimmed(12), "{");
}

}  // namespace
}  // namespace mivo::testing
