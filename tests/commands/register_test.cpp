// The ten text registers: F8 inserts one above the cursor's line, Alt-F8
// empties one; they are shared by every buffer. Also what a shortage of
// memory does to copying into them and inserting from them.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "editor/buffer_windows.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;

// Lines first..last (1-based) copied into register n through the block menu.
void copy_block(editor_harness& h, int first, int last, int n) {
    h.keys({key::ctrl_home});
    press(h, key::down, first - 1);
    h.keys({key::f7});
    press(h, key::down, last - first);
    // The register is picked by its digit key, so n has to be 0 to 9.
    h.keys({key::f7, 'c', '0' + n});
}

// Leaves the budget room for `copies` lines like the buffer's first, and a
// little more that is not enough for another.
void starve_to(editor_harness& h, int copies) {
    // The first line's capacity is the unit, so the count holds only when the lines to be copied
    // cost as much as that one.
    const std::size_t cost = line_cost(h.ed.cur_buffer()->lines().capacity(0));
    // For 2 copies, two and a half lines' worth stays free: the third copy fails. The half line
    // keeps a small rounding difference from changing the count.
    h.ed.budget.take(h.ed.budget.free_bytes() - copies * cost - cost / 2);
}

TEST(Registers, F8InsertsAboveTheCursorLineAndTheRegisterKeepsItsLines) {
    editor_harness h;
    start_with(h, {"a", "b", "c", "d"});
    copy_block(h, 1, 2, 3);
    h.keys({key::down, key::down, key::end, key::f8});
    EXPECT_EQ(h.message(), " Text Register Number (0 - 9) :");
    h.keys({'3'});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"a", "b", "c", "a", "b", "d"}));
    EXPECT_EQ(cursor_spot(h), (screen_spot{3, 1}));
    EXPECT_EQ(read_status(h).line_no, 4);
    EXPECT_EQ(read_status(h).line_count, 6);
    EXPECT_EQ(h.trimmed(3), "a");
    EXPECT_EQ(h.trimmed(5), "d");
    EXPECT_EQ(h.message(), " Please Wait....Copying Text");
    h.keys({key::f8, '3'});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"a", "b", "c", "a", "b", "a", "b", "d"}));
    EXPECT_EQ(register_lines(h.ed, 3), (lines{"a", "b"}));
}

TEST(Registers, F8WithAnEmptyRegisterOrANonDigitDoesNothing) {
    editor_harness h;
    start_with(h, {"a", "b"});
    copy_block(h, 1, 1, 5);
    // An empty register's digit, a letter and a function key. The int{} casts give the list a
    // single element type, which the loop needs.
    for (int choice : {int{'4'}, int{'x'}, key::f8}) {
        h.keys({key::f8, choice});
        EXPECT_EQ(buffer_lines(h.ed), (lines{"a", "b"}));
        EXPECT_EQ(h.message(), " Press F1 for Help");
    }
}

TEST(Registers, ACopyReplacesWhatTheRegisterHeld) {
    editor_harness h;
    start_with(h, {"a", "b", "c"});
    copy_block(h, 1, 2, 0);
    copy_block(h, 3, 3, 0);
    EXPECT_EQ(register_lines(h.ed, 0), (lines{"c"}));
}

TEST(Registers, AltF8EmptiesARegisterAndGivesItsMemoryBack) {
    editor_harness h;
    start_with(h, numbered_lines(20));
    // Taken before the copy, so that the equality after Alt-F8 shows all twenty lines were given
    // back.
    const long mem_before = read_status(h).mem;
    copy_block(h, 1, 20, 9);
    EXPECT_LT(read_status(h).mem, mem_before);
    h.keys({key::alt_f8});
    EXPECT_EQ(h.message(), " Text Register Number (0 - 9) :");
    h.keys({'9'});
    EXPECT_EQ(h.message(), " Buffer Removed");
    EXPECT_EQ(read_status(h).mem, mem_before);
    h.keys({key::f8, '9'});
    EXPECT_EQ(read_status(h).line_count, 20);
    h.keys({key::alt_f8, '9'});
    EXPECT_EQ(h.message(), " Press F1 for Help") << "already empty";
    // A key that is no digit leaves the prompt's text standing, unlike the digit of an empty
    // register just above.
    h.keys({key::alt_f8, 'q'});
    EXPECT_EQ(h.message(), " Text Register Number (0 - 9) :");
}

TEST(Registers, AreSharedByEveryBuffer) {
    editor_harness h;
    h.start({"/nonexistent-mivo/a", "/nonexistent-mivo/b"});
    editor& ed = h.ed;
    fill_buffer(ed, {"from a 1", "from a 2", "from a 3"});
    h.pass();
    copy_block(h, 2, 3, 1);
    show_buffer(ed.current_window(), *ed.cur_buffer()->next());  // as F9 would
    fill_buffer(ed, {"b 1", "b 2"});
    h.pass();
    h.keys({key::down, key::f8, '1'});
    EXPECT_EQ(buffer_lines(ed), (lines{"b 1", "from a 2", "from a 3", "b 2"}));
    EXPECT_EQ(h.status_row().substr(59, 19), "/nonexistent-mivo/b");
}

TEST(Registers, InsertedOnTheTopRowOfAScrolledViewTheFirstLineShowsThere) {
    editor_harness h;
    start_with(h, numbered_lines(60));
    copy_block(h, 1, 2, 0);
    h.keys({key::pgdn});
    const int row = cursor_spot(h).row;
    // Going up by exactly the cursor's row reaches the top row without scrolling. A line number
    // above 1 there proves that the view is scrolled.
    press(h, key::up, row);
    const long line_no = read_status(h).line_no;
    ASSERT_GT(line_no, 1);
    h.keys({key::f8, '0'});
    EXPECT_EQ(h.trimmed(0), "line 1");
    EXPECT_EQ(h.trimmed(1), "line 2");
    // The old top line is pushed down by the two inserted ones, and its text still carries its old
    // number.
    EXPECT_EQ(h.trimmed(2), "line " + std::to_string(line_no));
    EXPECT_EQ(cursor_spot(h).row, 0);
    EXPECT_EQ(read_status(h).line_no, line_no);
}

TEST(Registers, F8RemembersThePositionForCtrlG) {
    editor_harness h;
    start_with(h, numbered_lines(60));
    h.keys({key::pgdn});
    const long line_no = read_status(h).line_no;
    // The x inserts nothing, yet the position has been remembered by then: PgUp moves away and
    // Ctrl-G comes back.
    h.keys({key::f8, 'x', key::pgup, key::ctrl_g});
    EXPECT_EQ(read_status(h).line_no, line_no);
}

TEST(Registers, TheOtherWindowsLineNumberFollowsInsertedLines) {
    editor_harness h;
    start_with(h, numbered_lines(10));
    copy_block(h, 1, 3, 2);
    editor& ed = h.ed;
    ed.split_mode = true;
    set_window(ed, 0, ed.cur_buffer(), 8, 0, 0, 6, 0);
    set_window(ed, 1, ed.cur_buffer(), 0, 7, 0, ed.geometry.rows - 1, 0);
    ed.cur_window = 1;
    h.keys({key::ctrl_home});
    press(h, key::down, 7);
    h.keys({key::f8, '2'});  // above line 8 itself
    // Three lines went in above, so 8 becomes 11 and window 0 stays on the same text.
    EXPECT_EQ(ed.windows[0].view.cur_line_no, 11);
    EXPECT_EQ(ed.cur_buffer()->line(11), "line 8");
    h.keys({key::ctrl_end, key::f8, '2'});  // below it
    EXPECT_EQ(ed.windows[0].view.cur_line_no, 11);
}

// ---- running out of memory ----

TEST(RegisterMemory, ACopyCutShortKeepsTheLinesCopiedAndSaysSo) {
    editor_harness h;
    // With fewer than ten lines each text is six characters long, as starve_to's unit requires.
    start_with(h, numbered_lines(6));
    starve_to(h, 2);
    copy_block(h, 2, 5, 1);
    EXPECT_EQ(register_lines(h.ed, 1), (lines{"line 2", "line 3"}));
    EXPECT_EQ(h.message(), " Sorry...Not Enough MEMORY To Do That");
    EXPECT_EQ(buffer_lines(h.ed), numbered_lines(6));
}

TEST(RegisterMemory, ACopyWithNoRoomForOneLineLeavesTheRegisterEmpty) {
    editor_harness h;
    start_with(h, {"line 1", "line 2", "c"});
    copy_block(h, 3, 3, 1);
    h.ed.budget.take(h.ed.budget.free_bytes());  // the old "c" gives back less than a copy needs
    copy_block(h, 1, 2, 1);
    EXPECT_EQ(register_lines(h.ed, 1), lines{}) << "its old line went first";
    EXPECT_EQ(h.message(), " Sorry...Not Enough MEMORY To Do That");
}

TEST(RegisterMemory, AMoveCutShortLeavesTheTextAsItWas) {
    editor_harness h;
    start_with(h, numbered_lines(6));
    starve_to(h, 1);
    h.keys({key::down, key::f7, key::down, key::down, key::f7, 'm', '4'});
    EXPECT_EQ(buffer_lines(h.ed), numbered_lines(6));
    EXPECT_EQ(h.message(), " Sorry...Not Enough MEMORY To Do That");
    EXPECT_EQ(h.at(1, 0).attr, h.ed.attr_text) << "not marked any more";
}

TEST(RegisterMemory, AnInsertCutShortKeepsTheLinesInserted) {
    editor_harness h;
    start_with(h, numbered_lines(6));
    copy_block(h, 1, 4, 0);
    h.keys({key::ctrl_end});
    // Starved only now, because filling the register needs memory too. Three of its four lines
    // fit.
    starve_to(h, 3);
    h.keys({key::f8, '0'});
    EXPECT_EQ(h.message(), " Sorry...Not Enough MEMORY To Do That");
    lines expected = {"line 1", "line 2", "line 3", "line 4", "line 5",
                      "line 1", "line 2", "line 3", "line 6"};
    EXPECT_EQ(buffer_lines(h.ed), expected);
    EXPECT_EQ(read_status(h).line_no, 6);
    EXPECT_EQ(read_status(h).line_count, 9);
    // Half a line's worth stays free, so the first line already fails.
    starve_to(h, 0);
    h.keys({key::f8, '0'});
    EXPECT_EQ(buffer_lines(h.ed), expected) << "not even one line";
    EXPECT_EQ(h.message(), " Sorry...Not Enough MEMORY To Do That");
}

}  // namespace
}  // namespace mivo::testing
