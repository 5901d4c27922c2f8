// Joining and splitting lines keep the references that other commands hold
// into the chain: the block anchor and the line the other window remembers.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

// Marking begins on line n, as the first F7 does it.
void anchor_block_at(editor_harness& h, int n) {
    edit_buffer& b = *h.ed.cur_buffer();
    b.block_on = true;
    b.block_anchor_no = n;
}

// The text of the line the other window's cursor is on.
std::string_view other_line(const editor_harness& h) {
    return h.ed.cur_buffer()->line(h.ed.windows[0].view.cur_line_no);
}

// The rows of the window drawn marked.
std::vector<int> marked_rows(editor_harness& h) {
    std::vector<int> rows;
    for (int r = 0; r <= h.ed.geometry.last_text_row(); ++r)
        if (h.at(r, 0).attr == h.ed.attr_block) rows.push_back(r);
    return rows;
}

TEST(BlockAnchor, AJoinThatAbsorbsTheAnchorLineMovesItToTheJoinedLine) {
    editor_harness h;
    start_with(h, numbered_lines(10));
    anchor_block_at(h, 3);
    h.keys({key::down, key::end, key::del, key::down, key::down});
    EXPECT_EQ(h.trimmed(1), "line 2line 3");
    EXPECT_EQ(marked_rows(h), (std::vector<int>{1, 2, 3}));
    h.keys({key::up, key::up, key::up});
    EXPECT_EQ(marked_rows(h), (std::vector<int>{0, 1}));
}

TEST(BlockAnchor, LinesAddedOrRemovedAboveItKeepItsNumberRight) {
    editor_harness h;
    start_with(h, numbered_lines(20));
    anchor_block_at(h, 10);
    press(h, key::down, 4);
    h.keys({key::enter});  // a new line 5: the anchor is now line 11
    press(h, key::down, 4);
    EXPECT_EQ(read_status(h).line_no, 10);
    EXPECT_EQ(marked_rows(h), (std::vector<int>{9, 10}));
    h.keys({key::ctrl_home, key::end, key::del});  // lines 1 and 2 joined: it is line 10 again
    press(h, key::down, 8);
    EXPECT_EQ(h.trimmed(9), "line 10");
    EXPECT_EQ(marked_rows(h), (std::vector<int>{8, 9}));
}

// Window 1 current below window 0, both showing the buffer; window 0's record
// holds its cursor.
void split_with_other_on(editor_harness& h, int line_no, int index) {
    editor& ed = h.ed;
    ed.split_mode = true;
    set_window(ed, 0, ed.cur_buffer(), line_no, 0, index, 6, 4);
    set_window(ed, 1, ed.cur_buffer(), 0, 7, 0, ed.geometry.rows - 1, 0);
    ed.cur_window = 1;
    ed.redraw_all = true;
}

TEST(OtherWindow, ItsLineFollowsAJoinAndItsNumberFollowsAddedAndRemovedLines) {
    editor_harness h;
    start_with(h, numbered_lines(10));
    split_with_other_on(h, 6, 2);
    const edit_window& other = h.ed.windows[0];
    press(h, key::down, 4);
    h.keys({key::end, key::del});  // line 6 joined onto line 5
    EXPECT_EQ(h.trimmed(7 + 4), "line 5line 6");
    EXPECT_EQ(other.view.cur_line_no, 5);
    EXPECT_EQ(other_line(h), "line 5line 6");
    EXPECT_EQ(other.view.cur_index, text_index(8)) << "still on the same character";
    h.ed.windows[0].view.cur_line_no = 8;
    h.ed.windows[0].view.cur_index = {};
    h.keys({key::enter});
    EXPECT_EQ(other.view.cur_line_no, 9);
    h.keys({key::backspace});
    EXPECT_EQ(other.view.cur_line_no, 8);
    EXPECT_EQ(other_line(h), "line 9");
}

TEST(OtherWindow, ItsCursorStaysOnItsCharacterWhenItsLineIsSplitOrShortened) {
    editor_harness h;
    start_with(h, numbered_lines(10));
    split_with_other_on(h, 3, 5);  // on the 3 of "line 3"
    const edit_window& other = h.ed.windows[0];
    h.keys({key::down, key::down, key::right, key::right, key::enter});
    EXPECT_EQ(h.trimmed(7 + 2), "li");
    ASSERT_EQ(other.view.cur_line_no, 4);
    EXPECT_EQ(other_line(h)[other.view.cur_index.value()], '3');
    h.keys({key::del, key::del});
    EXPECT_EQ(h.trimmed(7 + 3), " 3");
    EXPECT_EQ(other_line(h)[other.view.cur_index.value()], '3');
}

}  // namespace
}  // namespace mivo::testing
