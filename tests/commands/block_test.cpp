// Marking blocks with F7 and the block menu: copy, move, save, delete.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/keyboard.h"
#include "support/cursor_readout.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;

// The text rows of the window drawn marked.
std::vector<int> marked_rows(const editor_harness& h) {
    std::vector<int> rows;
    // A row counts as marked by the attribute of its first cell alone, so a row that was marked
    // only further right would be missed.
    for (int r = 0; r <= h.ed.geometry.last_text_row(); ++r)
        if (h.at(r, 0).attr == h.ed.attr_block) rows.push_back(r);
    return rows;
}

std::vector<int> row_range(int from, int to) {
    // Both ends belong to the range, so row_range(1, 4) is 1, 2, 3, 4. With from greater than to
    // the result is empty.
    std::vector<int> rows;
    for (int r = from; r <= to; ++r) rows.push_back(r);
    return rows;
}

lines numbered(int from, int to) {
    // Builds the same "line N" texts that numbered_lines gives, but for a stretch that need not
    // start at 1. The tests use it to say which original lines are left, whatever their numbers
    // are now.
    lines out;
    for (int i = from; i <= to; ++i) out.push_back("line " + std::to_string(i));
    return out;
}

// The first list is taken by value, so the appending works on a copy and calls can be nested.
lines joined(lines a, const lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BlockMarking, ShowsTheLinesFromTheAnchorToTheCursorAndTheMenuMessage) {
    editor_harness h;
    start_with(h, numbered_lines(10));
    h.keys({key::down, key::f7});
    EXPECT_EQ(h.message(), " Defining Block - F7 to end block definition, <ESC> to Abort");
    EXPECT_EQ(marked_rows(h), (std::vector<int>{1}));
    press(h, key::down, 3);
    EXPECT_EQ(marked_rows(h), row_range(1, 4));
    EXPECT_EQ(h.message(), " Defining Block - F7 to end block definition, <ESC> to Abort");
    // From row 4 the fifth Up has nowhere to go, so the cursor rests on row 0. The anchor stays on
    // row 1, and the marked range now runs from the cursor down to it.
    press(h, key::up, 5);
    EXPECT_EQ(marked_rows(h), row_range(0, 1)) << "upwards from the anchor";
    h.keys({key::f7});
    EXPECT_EQ(h.message(), " (C)opy, (M)ove, (S)ave, (D)elete  Block");
    // Esc at the menu drops the block as well as the question, and the text must be untouched
    // after it.
    h.keys({key::esc});
    EXPECT_EQ(marked_rows(h), std::vector<int>{});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(buffer_lines(h.ed), numbered_lines(10));
}

TEST(BlockMarking, EscWhileMarkingCancelsIt) {
    editor_harness h;
    start_with(h, numbered_lines(10));
    h.keys({key::f7, key::down, key::esc});
    EXPECT_EQ(marked_rows(h), std::vector<int>{});
    // An anchor number of 0 means that nothing is being marked; line numbers start at 1, so it
    // cannot be confused with a line.
    EXPECT_EQ(h.ed.cur_buffer()->block_anchor_no, 0);
    // One more key shows that the marking prompt does not come back with the next message reset.
    h.keys({key::down});
    EXPECT_EQ(h.message(), " Press F1 for Help");
}

// Marked downwards or upwards, the block holds the same lines.
class BlockDirection : public ::testing::TestWithParam<bool> {};

TEST_P(BlockDirection, DeleteRemovesTheMarkedLinesAndPutsTheCursorOnTheFirstLinesNumber) {
    const bool upwards = GetParam();
    editor_harness h;
    start_with(h, numbered_lines(10));
    press(h, key::down, upwards ? 5 : 2);
    h.keys({key::f7});
    press(h, upwards ? key::up : key::down, 3);
    h.keys({key::f7, 'd'});
    EXPECT_EQ(buffer_lines(h.ed), joined(numbered(1, 2), numbered(7, 10)));
    EXPECT_EQ(read_status(h).line_no, 3);
    EXPECT_EQ(read_status(h).line_count, 6);
    EXPECT_EQ(cursor_spot(h).row, 2);
    EXPECT_EQ(h.trimmed(2), "line 7");
    EXPECT_EQ(marked_rows(h), std::vector<int>{});
    EXPECT_EQ(h.message(), " Press F1 for Help");
}

TEST_P(BlockDirection, CopyFillsTheRegisterInTheTextsOrder) {
    const bool upwards = GetParam();
    editor_harness h;
    start_with(h, numbered_lines(10));
    press(h, key::down, upwards ? 5 : 2);
    h.keys({key::f7});
    press(h, upwards ? key::up : key::down, 3);
    h.keys({key::f7, 'c'});
    // The letter alone copies nothing yet: the register is filled when the digit has been given.
    EXPECT_EQ(h.message(), " Text Register Number (0 - 9) :");
    h.keys({'4'});
    EXPECT_EQ(register_lines(h.ed, 4), numbered(3, 6));
    EXPECT_EQ(buffer_lines(h.ed), numbered_lines(10));
    EXPECT_EQ(h.message(), " Press F1 for Help");
}

INSTANTIATE_TEST_SUITE_P(Marks, BlockDirection, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Upwards" : "Downwards"; });

TEST(BlockMenu, F7TwiceOnOneLineMakesAOneLineBlock) {
    editor_harness h;
    start_with(h, numbered_lines(5));
    h.keys({key::down, key::f7, key::f7, 'C', '0'});
    EXPECT_EQ(register_lines(h.ed, 0), numbered(2, 2));
}

TEST(BlockMenu, AnyOtherKeyAsksAgainAndEnterEndsIt) {
    editor_harness h;
    start_with(h, numbered_lines(5));
    // Neither a letter outside the menu nor a function key may end the question or fall through to
    // its normal command.
    h.keys({key::f7, key::down, key::f7, 'x', key::f1});
    EXPECT_EQ(h.message(), " (C)opy, (M)ove, (S)ave, (D)elete  Block");
    h.keys({key::enter});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(buffer_lines(h.ed), numbered_lines(5));
    EXPECT_EQ(marked_rows(h), std::vector<int>{});
    EXPECT_EQ(read_status(h).line_no, 2);
}

TEST(BlockMenu, CopyOrMoveWithANonDigitDoesNothing) {
    for (int choice : {'c', 'm'}) {
        editor_harness h;
        start_with(h, numbered_lines(5));
        // For a move this matters most: the lines may leave the buffer only after a valid digit,
        // or the x would lose them without filling a register.
        h.keys({key::f7, key::down, key::f7, choice, 'x'});
        EXPECT_EQ(register_lines(h.ed, 0), lines{});
        EXPECT_EQ(buffer_lines(h.ed), numbered_lines(5));
        EXPECT_EQ(marked_rows(h), std::vector<int>{}) << "no longer shown marked";
        EXPECT_EQ(h.message(), " Press F1 for Help");
    }
}

TEST(BlockMenu, MoveTakesTheLinesIntoTheRegisterAndAltUBringsThemBack) {
    editor_harness h;
    start_with(h, numbered_lines(8));
    press(h, key::down, 2);
    h.keys({key::f7, key::down, key::down, key::f7, 'm', '7'});
    EXPECT_EQ(register_lines(h.ed, 7), numbered(3, 5));
    EXPECT_EQ(buffer_lines(h.ed), joined(numbered(1, 2), numbered(6, 8)));
    h.keys({key::ctrl_end, key::f8, '7'});
    EXPECT_EQ(buffer_lines(h.ed), joined(joined(numbered(1, 2), numbered(6, 7)),
                                        joined(numbered(3, 5), numbered(8, 8))));
    h.keys({key::ctrl_home, key::alt_u, key::alt_u});
    EXPECT_EQ(buffer_lines(h.ed)[0], "line 4");
    EXPECT_EQ(buffer_lines(h.ed)[1], "line 5");
}

TEST(BlockMenu, DeletingTheWholeBufferLeavesOneEmptyLine) {
    editor_harness h;
    start_with(h, numbered_lines(6));
    h.keys({key::ctrl_end, key::f7, key::ctrl_home, key::f7, 'D'});
    EXPECT_EQ(buffer_lines(h.ed), (lines{""}));
    EXPECT_EQ(read_status(h).line_count, 1);
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
    press(h, key::alt_u, 6);
    EXPECT_EQ(buffer_lines(h.ed), joined(numbered(1, 5), {""})) << "the only line was not stacked";
}

TEST(BlockMenu, OfALargeDeletedBlockTheLast149LinesCanComeBack) {
    editor_harness h;
    start_with(h, numbered_lines(170));
    h.keys({key::f7});
    press(h, key::down, 159);
    h.keys({key::f7, 'd'});
    EXPECT_EQ(buffer_lines(h.ed), numbered(161, 170));
    press(h, key::alt_u, 150);
    EXPECT_EQ(buffer_lines(h.ed), numbered(12, 170));
    EXPECT_EQ(h.message(), " Un-Delete Buffer Empty");
}

// The anchor above the window: every row down to the cursor's is marked, and
// after the delete the line below the block keeps the cursor's row.
class TallBlock : public ::testing::TestWithParam<int> {};

TEST_P(TallBlock, MarkedPastTheWindowsTopAndDeleted) {
    const int rows = GetParam();
    editor_harness h(rows);
    const int n = 3 * rows;
    start_with(h, numbered_lines(n));
    h.keys({key::down, key::f7});
    press(h, key::down, rows + 4);  // to line rows + 6, on the last text row
    const screen_spot spot = cursor_spot(h);
    ASSERT_EQ(spot.row, rows - 3);
    EXPECT_EQ(marked_rows(h), row_range(0, rows - 3));
    h.keys({key::f7, 'd'});
    EXPECT_EQ(buffer_lines(h.ed), joined(numbered(1, 1), numbered(rows + 7, n)));
    EXPECT_EQ(read_status(h).line_no, 2);
    EXPECT_EQ(cursor_spot(h).row, 1) << "only one line above it";
    EXPECT_EQ(h.trimmed(1), "line " + std::to_string(rows + 7));
}

INSTANTIATE_TEST_SUITE_P(Heights, TallBlock, ::testing::Values(24, 25, 50));

TEST(BlockMarks, LinesDeletedAndUndeletedAboveTheAnchorKeepTheBlockRight) {
    editor_harness h;
    start_with(h, numbered_lines(12));
    press(h, key::down, 5);
    h.keys({key::f7});  // anchor on line 6
    press(h, key::up, 4);
    h.keys({key::alt_l, key::alt_l});  // lines 2 and 3 go: the anchor is line 4
    EXPECT_EQ(marked_rows(h), row_range(1, 3));
    // The restored line takes row 1 and the cursor stays on it, while the anchor's text moves down
    // to row 4. The anchor number must go up again with it.
    h.keys({key::alt_u});  // line 3 back above the cursor
    EXPECT_EQ(marked_rows(h), row_range(1, 4));
    h.keys({key::f7, 'c', '1'});
    EXPECT_EQ(register_lines(h.ed, 1), (lines{"line 3", "line 4", "line 5", "line 6"}));
}

TEST(BlockMarks, DeletingTheAnchorLineCancelsTheMarking) {
    editor_harness h;
    start_with(h, numbered_lines(8));
    // The cursor has not left the anchor line, so Alt-L deletes the very line the block hangs on.
    h.keys({key::down, key::f7, key::alt_l});
    EXPECT_EQ(marked_rows(h), std::vector<int>{});
    h.keys({key::down});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(marked_rows(h), std::vector<int>{});
    h.keys({key::f7});
    EXPECT_EQ(h.message(), " Defining Block - F7 to end block definition, <ESC> to Abort")
        << "F7 starts a new block";
    // The new anchor is on row 2. Two Downs and an Up leave the cursor on row 3, and deleting that
    // line brings the next one up under the cursor, so rows 2 and 3 stay marked.
    h.keys({key::down, key::down, key::up, key::alt_l});
    EXPECT_EQ(marked_rows(h), row_range(2, 3)) << "another line deleted: still marking";
}

TEST(BlockMarks, F7RemembersThePositionForCtrlG) {
    editor_harness h;
    start_with(h, numbered_lines(60));
    h.keys({key::pgdn});
    const long line_no = read_status(h).line_no;
    // If PgDn had not moved, the final comparison would pass without Ctrl-G doing anything.
    ASSERT_GT(line_no, 1);
    // Esc cancels the marking but not the remembered position, and PgUp moves away so that Ctrl-G
    // has something to undo.
    h.keys({key::f7, key::esc, key::pgup, key::ctrl_g});
    EXPECT_EQ(read_status(h).line_no, line_no);
}

// ---- saving a block ----

class BlockSave : public file_test {};

TEST_F(BlockSave, WritesTheMarkedLinesWithCrLfAndKeepsTheText) {
    editor_harness h;
    // Set before the text is put in, because the expected CR LF ends belong to lines made in the
    // editor.
    h.ed.new_lines_lf = false;
    start_with(h, numbered_lines(6));
    h.keys({key::down, key::f7, key::down, key::down, key::f7, 's'});
    EXPECT_EQ(h.message(), " Save To :");
    h.type(path("part.txt"));
    h.keys({key::enter});
    EXPECT_EQ(read("part.txt"), "line 2\r\nline 3\r\nline 4\r\n");
    EXPECT_EQ(h.message(), " File Saved - OK");
    EXPECT_EQ(buffer_lines(h.ed), numbered_lines(6));
    EXPECT_EQ(marked_rows(h), std::vector<int>{});
    h.keys({key::f7, key::f7, 's'});
    // The input field begins at column 12 of the message row, behind the ten-character prompt.
    EXPECT_EQ(h.message_row().substr(12, path("part.txt").size()), path("part.txt"))
        << "the name is offered again";
}

TEST_F(BlockSave, AnEmptyOrCancelledNameSavesNothing) {
    // The list mixes two key constants, so both are written as int to give it one element type.
    for (int end : {int{key::esc}, int{key::enter}}) {
        editor_harness h;
        start_with(h, numbered_lines(3));
        h.keys({key::f7, key::f7, 's', end});
        EXPECT_EQ(h.message(), " Press F1 for Help");
        EXPECT_TRUE(entries().empty());
        EXPECT_EQ(marked_rows(h), std::vector<int>{});
    }
}

TEST_F(BlockSave, AFileThatCannotBeOpenedIsReported) {
    editor_harness h;
    start_with(h, numbered_lines(3));
    h.keys({key::f7, key::f7, 's'});
    // The parent directories do not exist, so opening for writing fails whatever rights the test
    // runs with.
    h.type(path("no/such/dir/x.txt"));
    h.keys({key::enter});
    EXPECT_EQ(h.message(), " Error Opening File");
}

}  // namespace
}  // namespace mivo::testing
