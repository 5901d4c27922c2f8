/*
 * Changes the height of the screen and checks which line stands on which row, where the cursor is
 * and how the windows end. The tests fill a buffer with lines that name their own numbers, set the
 * view or windows by hand, queue a new height with push_resize and let pass or run act on it.
 * Heights share the queue with keys, so the order of the pushes matters. With one window the text
 * ends two rows above the last, followed by the message row and the status row.
 */
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"
#include "view/layout.h"

namespace mivo::testing {
namespace {

std::vector<std::string> numbered(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// Cursor on line `cursor` shown at window row `row`.
void place(editor& ed, int cursor, int row) {
    text_view& v = ed.view();
    v.cur_line_no = cursor;
    v.cursor_row = row;
    // The number of the line on the window's first row, so row must be less than cursor or it
    // falls below 1.
    v.top_no = cursor - row;
}

TEST(Resize, GrowingKeepsTheFirstLineAndMovesMessageAndStatusRows) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, numbered(100));
    place(h.ed, 11, 10);
    h.keys({key::ctrl_s});
    h.pc.push_resize(40);
    h.pass();
    EXPECT_EQ(h.ed.geometry.rows, 40);
    EXPECT_EQ(h.trimmed(0), "line 1");
    EXPECT_EQ(h.trimmed(37), "line 38");
    EXPECT_EQ(h.trimmed(38), " Press F1 for Help");
    EXPECT_EQ(h.row(39).substr(0, 14), " Row: 11   / 1");
    EXPECT_EQ(h.ed.view().cursor_row, 10);
}

TEST(Resize, ShrinkingKeepsTheCursorOnAVisibleRow) {
    editor_harness h(50);
    h.start({"x"});
    fill_buffer(h.ed, numbered(100));
    place(h.ed, 41, 40);
    h.pc.push_resize(24);
    h.pass();
    // With 24 rows the last text row is 21. The cursor's row comes down from 40 to that, and the
    // first line becomes 41 - 21 = 20.
    EXPECT_EQ(h.ed.view().cursor_row, 21);
    EXPECT_EQ(h.trimmed(21), "line 41");
    EXPECT_EQ(h.trimmed(0), "line 20");
    EXPECT_EQ(h.ed.windows[0].bottom_row, 23);
}

TEST(Resize, TheIdleEditorFollowsAtOnceWithoutAKey) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, numbered(100));
    h.pass();
    h.pc.push_resize(30);
    h.run();
    EXPECT_EQ(h.ed.geometry.rows, 30);
    EXPECT_EQ(h.trimmed(27), "line 28");
    EXPECT_EQ(h.row(29).substr(0, 5), " Row:");
}

TEST(Resize, BelowTheSmallestHeightNothingChanges) {
    editor_harness h;
    h.start({"x"});
    h.pc.push_resize(10);
    h.pass();
    // The harness starts with 25 rows, and a height of 10 is not taken over.
    EXPECT_EQ(h.ed.geometry.rows, 25);
}

// While the terminal is too small it shows a notice instead of the screen:
// nothing typed then is carried out, unseen, and typing goes on afterwards.
TEST(Resize, KeysWhileTheDisplayIsTooSmallAreNotCarriedOut) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, numbered(3));
    h.pass();
    // A height of 20 is too small and 21 is enough, so all that is queued between the two must be
    // dropped: text, Alt-X and a paste.
    h.pc.push_resize(20);
    h.pc.push_text("typed unseen\r");
    h.pc.push_code(key::alt_x);
    h.pc.push_terminal_bytes("\x1b[200~pasted\x1b[201~");
    h.pc.push_resize(21);
    h.run();
    EXPECT_FALSE(h.finished());
    EXPECT_EQ(h.ed.geometry.rows, 21);
    h.type("seen ");
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{"seen line 1", "line 2", "line 3"}));
    EXPECT_EQ(h.trimmed(0), "seen line 1");
}

TEST(Resize, ASplitThatNoLongerFitsReturnsToOneWindow) {
    editor_harness h(50);
    h.start({"x"});
    fill_buffer(h.ed, numbered(100));
    edit_buffer& b = *h.ed.cur_buffer();
    // A split at row 30: window 0 on rows 0..32, window 1 from row 33.
    h.ed.split_mode = true;
    set_window(h.ed, 0, &b, 31, 0, 0, 32, 30);
    set_window(h.ed, 1, &b, 0, 33, 0, 49, 0);
    h.ed.cur_window = 1;
    // place changes the current view, so cur_window has to be set first.
    place(h.ed, 31, 0);
    // The lower window began at row 33, which a screen of 30 rows does not have.
    h.pc.push_resize(30);
    h.pass();
    EXPECT_FALSE(h.ed.split_mode);
    EXPECT_EQ(h.ed.cur_window, 0);
    EXPECT_EQ(h.ed.windows[0].bottom_row, 29);
    EXPECT_EQ(h.trimmed(0), "line 31") << "the view keeps its first line, now on row 0";
}

TEST(Resize, ASplitThatStillFitsKeepsBothWindows) {
    editor_harness h;
    h.start({"x"});
    fill_buffer(h.ed, numbered(100));
    edit_buffer& b = *h.ed.cur_buffer();
    h.ed.split_mode = true;
    set_window(h.ed, 0, &b, 0, 0, 0, 8, 0);
    set_window(h.ed, 1, &b, 60, 9, 0, 24, 12);
    h.ed.cur_window = 0;
    place(h.ed, 5, 4);
    h.pc.push_resize(40);
    h.pass();
    EXPECT_TRUE(h.ed.split_mode);
    // The lower window gets all the new rows; the upper one keeps its status line on row 8.
    EXPECT_EQ(h.ed.windows[1].bottom_row, 39);
    EXPECT_EQ(h.trimmed(9), "line 48") << "the other window is drawn again from its record";
    EXPECT_EQ(h.trimmed(21), "line 60");
    EXPECT_EQ(h.trimmed(37), "line 76");
    EXPECT_EQ(h.row(39).substr(0, 14), " Row: 60   / 1");
    EXPECT_EQ(h.row(8).substr(0, 14), " Row: 5    / 1");
}

TEST(Resize, APromptKeepsItsRowsUntilItCloses) {
    editor_harness h;
    h.start({"x"});
    h.pc.push_code(key::ctrl_t);
    h.pc.push_resize(30);
    // Runs until the prompt waits for a key, with the new height held back.
    h.run();
    EXPECT_EQ(h.ed.geometry.rows, 25);
    EXPECT_EQ(h.trimmed(23), " Enter New TAB Value <2 - 9>");
    // The answer closes the prompt, and the height of 30 takes effect then: the message moves from
    // row 23 to row 28.
    h.keys({'6'});
    EXPECT_EQ(h.ed.geometry.rows, 30);
    EXPECT_EQ(h.trimmed(28), " Tabs Changed");
}

}  // namespace
}  // namespace mivo::testing
