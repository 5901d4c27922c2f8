// Deleting words, line ends and starts, and whole lines; bringing lines back
// with Alt-U.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/cursor_readout.h"
#include "text/history.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;

// One row of the deletion table. The cursor gets to index by that many presses of Right from the
// line's start, so index counts from 0 while column counts from 1: a cursor left on index 3 reads
// as column 4.
struct char_deletion {
    // Also part of the GoogleTest case name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string text;
    int index;                 // where the cursor stands
    std::vector<int> keys;     // the command
    std::string left;          // the line afterwards
    int column;                // the cursor's 1-based column afterwards
};

void PrintTo(const char_deletion& c, std::ostream* out) { *out << c.name; }

class CharDeletion : public ::testing::TestWithParam<char_deletion> {};

// Runs one row on the first of two lines. The second line makes a lost line end visible: a command
// that took it would leave one joined line instead of two.
TEST_P(CharDeletion, LeavesTheLineAndTheCursor) {
    const char_deletion& c = GetParam();
    editor_harness h;
    start_with(h, {c.text, "next"});
    press(h, key::right, c.index);
    for (int code : c.keys) h.keys({code});
    EXPECT_EQ(buffer_lines(h.ed), (lines{c.left, "next"})) << "never a join";
    EXPECT_EQ(read_status(h).column, c.column);
    EXPECT_EQ(read_status(h).line_no, 1);
}

const int alt_d = key::alt_d;

// A word takes one following blank with it: in "w1 w2 w3", Alt-W at index 2, 3 or 4 removes "w2 "
// and leaves the cursor on index 3, column 4, where "w3" now starts. A tab or a second space after
// the word stays. The menu rows send Alt-D and then a letter.
INSTANTIATE_TEST_SUITE_P(
    Commands, CharDeletion,
    ::testing::Values(
        char_deletion{"WordFromTheBlankBeforeIt", "w1 w2 w3", 2, {key::alt_w}, "w1 w3", 4},
        char_deletion{"WordFromItsFirstCharacter", "w1 w2 w3", 3, {key::alt_w}, "w1 w3", 4},
        char_deletion{"WordFromItsLastCharacter", "w1 w2 w3", 4, {key::alt_w}, "w1 w3", 4},
        char_deletion{"WordAtTheLineStart", "w1 w2 w3", 1, {key::alt_w}, "w2 w3", 1},
        char_deletion{"LastWordKeepsTheLineEnd", "w1 w2", 4, {key::alt_w}, "w1 ", 4},
        char_deletion{"WordBeforeATabKeepsTheTab", "ab\tcd", 1, {key::alt_w}, "\tcd", 1},
        char_deletion{"WordOfHighBytes", "x \x82\xe9 y", 3, {key::alt_w}, "x y", 3},
        char_deletion{"WordAtTheLineEndDoesNothing", "w1 w2", 5, {key::alt_w}, "w1 w2", 6},
        char_deletion{"OnlyOneSpaceGoesWithTheWord", "a  b", 0, {key::alt_w}, " b", 1},
        char_deletion{"OnABlankBeforeABlankOnlyThatBlankGoes", "a  b", 1, {key::alt_w}, "a b", 3},
        char_deletion{"RestOfTheLine", "hello world", 5, {key::alt_e}, "hello", 6},
        char_deletion{"RestAtTheLineEndDoesNothing", "hello", 5, {key::alt_e}, "hello", 6},
        char_deletion{"StartOfTheLine", "hello world", 6, {key::ctrl_e}, "world", 1},
        char_deletion{"StartAtTheLineStartDoesNothing", "hello", 0, {key::ctrl_e}, "hello", 1},
        char_deletion{"MenuWord", "w1 w2 w3", 3, {alt_d, 'w'}, "w1 w3", 4},
        char_deletion{"MenuEnd", "hello world", 5, {alt_d, 'E'}, "hello", 6},
        char_deletion{"MenuBeginning", "hello world", 6, {alt_d, 'b'}, "world", 1},
        char_deletion{"MenuOtherKeyDoesNothing", "hello", 2, {alt_d, 'x'}, "hello", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Index 100 lies farther right than a row shows, so the view has scrolled sideways. Alt-E leaves
// 100 characters with the cursor behind them, and once Ctrl-E has removed those, a cursor at
// column 0 of the screen needs the scroll undone as well.
TEST(CharDeletion, ALongRestScrolledOffTheScreenGoesAndTheViewComesBack) {
    editor_harness h;
    start_with(h, {std::string(100, 'a') + std::string(100, 'b')});
    press(h, key::right, 100);
    h.keys({key::alt_e});
    EXPECT_EQ(buffer_lines(h.ed), (lines{std::string(100, 'a')}));
    EXPECT_EQ(read_status(h).column, 101);
    h.keys({key::ctrl_e});
    EXPECT_EQ(buffer_lines(h.ed), (lines{""}));
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
    EXPECT_EQ(h.trimmed(0), "");
}

TEST(DeleteMenu, AsksThenDeletesTheLine) {
    editor_harness h;
    start_with(h, {"one", "two", "three"});
    h.keys({key::down, key::alt_d});
    EXPECT_EQ(h.message_row().substr(0, 59), " Delete: (L)ine, (W)ord, (E)nd of line, (B)eginning of Line");
    h.type("l");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"one", "three"}));
    EXPECT_EQ(h.trimmed(1), "three");
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 0}));
}

TEST(DeleteLine, TheNextLineTakesTheCursorsRowAndNumber) {
    editor_harness h;
    start_with(h, {"zero", "one x", "two", "three"});
    h.keys({key::down, key::end});
    h.keys({key::alt_l});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"zero", "two", "three"}));
    EXPECT_EQ(h.trimmed(1), "two");
    EXPECT_EQ(h.trimmed(3), "");
    const status_figures status = read_status(h);
    EXPECT_EQ(status.line_no, 2);
    EXPECT_EQ(status.line_count, 3);
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 3})) << "the end of the shorter line";
    h.keys({key::ctrl_home, key::alt_l});
    EXPECT_EQ(h.trimmed(0), "two") << "the first line";
    EXPECT_EQ(read_status(h).line_count, 2);
}

TEST(DeleteLine, OnTheLastLineTheCursorGoesUpOne) {
    editor_harness h;
    start_with(h, {"one", "two", "three"});
    h.keys({key::ctrl_end, key::alt_l});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"one", "two"}));
    EXPECT_EQ(read_status(h).line_no, 2);
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 0}));
    EXPECT_EQ(h.trimmed(2), "");
}

// With the view scrolled, deleting the last line moves the view back a line:
// the cursor keeps its row, whatever the window's height.
class DeleteLastLine : public ::testing::TestWithParam<int> {};

TEST_P(DeleteLastLine, KeepsTheCursorsRowWhenTheViewIsScrolled) {
    const int rows = GetParam();
    editor_harness h(rows);
    const int n = rows + 10;
    start_with(h, numbered_lines(n));
    press(h, key::down, n - 1);
    const screen_spot before = cursor_spot(h);
    ASSERT_EQ(before.row, rows - 3) << "the last text row";
    h.keys({key::alt_l});
    EXPECT_EQ(cursor_spot(h), before);
    EXPECT_EQ(h.trimmed(rows - 3), "line " + std::to_string(n - 1));
    EXPECT_EQ(h.trimmed(0), "line " + std::to_string(n - rows + 2));
    EXPECT_EQ(read_status(h).line_no, n - 1);
}

INSTANTIATE_TEST_SUITE_P(Heights, DeleteLastLine, ::testing::Values(24, 25, 50));

// The buffer keeps at least one line, so its last one is replaced by an empty line. The old text
// does not reach the undelete stack, and the next Alt-U finds nothing to bring back.
TEST(DeleteLine, TheOnlyLineBecomesOneEmptyLineAndIsNotStacked) {
    editor_harness h;
    start_with(h, {"only " + std::string(90, 'x')});
    h.keys({key::end, key::alt_l});
    EXPECT_EQ(buffer_lines(h.ed), (lines{""}));
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
    EXPECT_EQ(h.trimmed(0), "");
    const status_figures status = read_status(h);
    EXPECT_EQ(status.line_no, 1);
    EXPECT_EQ(status.line_count, 1);
    EXPECT_EQ(status.column, 1);
    h.keys({key::alt_u});
    EXPECT_EQ(h.message_row().substr(0, 23), " Un-Delete Buffer Empty");
    EXPECT_EQ(buffer_lines(h.ed), (lines{""}));
}

TEST(DeleteLine, TheOnlyLineWithNoMemoryForItsReplacementEndsTheProgram) {
    editor_harness h;
    start_with(h, {"only"});
    // This leaves line_cost(8) - 1 bytes free. With no replacement to put in, the editor ends with
    // a message on standard output instead of going on with a buffer that has no line.
    h.ed.budget.take(h.ed.budget.free_bytes() - (line_cost(8) - 1));  // less than an empty line costs
    h.keys({key::alt_l});
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(h.pc.stdout_text(), "Fatal System Error");
}

// With no free bytes at all, both the deletion and the Alt-U after it must work, so neither may
// come to depend on getting new memory.
TEST(DeleteLine, ALineWithNeighboursNeedsNoMemory) {
    editor_harness h;
    start_with(h, {"one", "two"});
    h.ed.budget.take(h.ed.budget.free_bytes());
    h.keys({key::alt_l});
    EXPECT_FALSE(h.finished());
    EXPECT_EQ(buffer_lines(h.ed), (lines{"two"}));
    h.keys({key::alt_u});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"one", "two"}));
}

TEST(Undelete, LinesComeBackInTheirOrderAtThePlaceTheyWentFrom) {
    editor_harness h;
    start_with(h, {"X", "A", "B", "C"});
    h.keys({key::down, key::alt_l, key::alt_l});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"X", "C"}));
    EXPECT_EQ(h.trimmed(1), "C");
    h.keys({key::alt_u, key::alt_u});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"X", "A", "B", "C"}));
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 0}));
    EXPECT_EQ(read_status(h).line_no, 2);
    EXPECT_EQ(read_status(h).line_count, 4);
    h.keys({key::alt_u});
    EXPECT_EQ(h.message_row().substr(0, 23), " Un-Delete Buffer Empty");
}

TEST(Undelete, PutsTheLineAboveTheCursorWhereverItIs) {
    editor_harness h;
    start_with(h, {"one", "two", "three", "four"});
    h.keys({key::alt_l, key::down, key::down, key::alt_u});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"two", "three", "one", "four"}));
    EXPECT_EQ(h.trimmed(2), "one");
    EXPECT_EQ(read_status(h).line_no, 3);
    h.keys({key::ctrl_home, key::alt_l, key::alt_u});
    EXPECT_EQ(h.trimmed(0), "two") << "back above the new first line";
    EXPECT_EQ(buffer_lines(h.ed), (lines{"two", "three", "one", "four"}));
}

TEST(Undelete, KeepsTheLast149Lines) {
    editor_harness h;
    start_with(h, numbered_lines(151));
    const auto mem_before = read_status(h).mem;
    press(h, key::alt_l, 150);
    EXPECT_EQ(buffer_lines(h.ed), (lines{"line 151"}));
    // The undo history has grown with the deletions, so its bytes are added back; otherwise that
    // growth could hide the memory the dropped line gave up.
    EXPECT_GT(read_status(h).mem + static_cast<long>(history_bytes(*h.ed.cur_buffer())), mem_before)
        << "the pushed-out line's memory came back (the undo history aside)";
    press(h, key::alt_u, 150);
    lines expected;
    for (int i = 2; i <= 151; ++i) expected.push_back("line " + std::to_string(i));
    EXPECT_EQ(buffer_lines(h.ed), expected) << "line 1 is gone";
    EXPECT_EQ(h.message_row().substr(0, 23), " Un-Delete Buffer Empty");
    EXPECT_EQ(read_status(h).line_count, 150);
}

// Up is pressed once for each row above the cursor, which reaches row 0 without scrolling. The
// returned line must become the view's top line; with the old top kept, it would sit just above
// the window, out of sight.
TEST(Undelete, AtTheTopOfAScrolledViewTheLineShowsOnTheTopRow) {
    editor_harness h;
    start_with(h, numbered_lines(60));
    h.keys({key::pgdn});
    const screen_spot spot = cursor_spot(h);
    const std::string top = h.trimmed(0);
    press(h, key::up, spot.row);
    ASSERT_EQ(cursor_spot(h).row, 0);
    h.keys({key::alt_l, key::alt_u});
    EXPECT_EQ(h.trimmed(0), top);
    EXPECT_EQ(cursor_spot(h).row, 0);
}

// Window 1 current below window 0, both showing the buffer; window 0's record
// remembers its cursor on line line_no at index.
void split_with_other_on(editor_harness& h, int line_no, int index) {
    // The window records are written directly, not through a split command, so start_with has to
    // run first: both records take the buffer that is current at this point.
    editor& ed = h.ed;
    ed.split_mode = true;
    set_window(ed, 0, ed.cur_buffer(), line_no, 0, index, 6, 4);
    set_window(ed, 1, ed.cur_buffer(), 0, 7, 0, ed.geometry.rows - 1, 0);
    ed.cur_window = 1;
    ed.redraw_all = true;
}

std::string other_line(const editor_harness& h) {
    return std::string(h.ed.cur_buffer()->line(h.ed.windows[0].view.cur_line_no));
}

TEST(OtherWindowOnDeletion, ItsCursorLineGoesToTheLineThatTakesTheDeletedOnesPlace) {
    editor_harness h;
    start_with(h, {"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "x", "line 8"});
    split_with_other_on(h, 6, 5);
    const edit_window& other = h.ed.windows[0];
    press(h, key::down, 5);
    h.keys({key::alt_l});
    EXPECT_EQ(other_line(h), "x");
    EXPECT_EQ(other.view.cur_line_no, 6);
    EXPECT_EQ(other.view.cur_index, text_index(1)) << "within its new line";
    press(h, key::up, 3);
    h.keys({key::alt_l});
    EXPECT_EQ(other.view.cur_line_no, 5) << "a line above it went";
    h.keys({key::alt_u});
    EXPECT_EQ(other.view.cur_line_no, 6) << "and came back";
    EXPECT_EQ(other_line(h), "x");
    h.keys({key::ctrl_end});
    h.ed.windows[0].view.cur_line_no = 7;
    h.keys({key::alt_l});
    EXPECT_EQ(other_line(h), "x") << "the last line went: the one above it";
    EXPECT_EQ(other.view.cur_line_no, 6);
}

// The number stays 1 although the line is a new one, and index 7 drops to 0 because the
// replacement is empty.
TEST(OtherWindowOnDeletion, ItsCursorFollowsTheOnlyLineToItsEmptyReplacement) {
    editor_harness h;
    start_with(h, {"only line"});
    split_with_other_on(h, 1, 7);
    h.keys({key::alt_l});
    const edit_window& other = h.ed.windows[0];
    EXPECT_EQ(other.view.cur_line_no, 1);
    EXPECT_EQ(other_line(h), "");
    EXPECT_EQ(other.view.cur_index, text_index(0));
}

}  // namespace
}  // namespace mivo::testing
