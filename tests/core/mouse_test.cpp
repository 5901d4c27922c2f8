// The mouse through fake reports on the headless machine: the pointer, and a
// left-button release moving the text cursor.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

void click(editor_harness& h, int row, int col) {
    h.pc.push_click(row, col);
    h.run();
}

// A terminal says where the mouse is only once it moves: until then no
// pointer is drawn, in a corner or anywhere.
TEST(Mouse, ThePointerAppearsOnceTheMouseIsReportedAndFollowsIt) {
    editor_harness h;
    start_with(h, {"int main(void)", "{"});
    EXPECT_TRUE(h.pc.mouse_reporting());
    EXPECT_EQ(pointer_spot(h), (screen_spot{-1, -1}));
    const std::string status = h.status_row();
    EXPECT_EQ(h.pc.shown_at(24, 79), h.at(24, 79)) << "the status row's last cell is its own";
    h.pc.push_mouse(0, 4, false);
    h.run();
    EXPECT_EQ(pointer_spot(h), (screen_spot{0, 4}));
    EXPECT_EQ(h.status_row(), status);
}

// The cell under the pointer keeps its character (a terminal's selection
// copies what the cells show) and shows the pointer by colour only: the
// pop-up attribute, its colours swapped where the cell has its background
// already (a blank would not show it); the cell it left shows its own
// attribute again. Video memory is never touched.
TEST(Mouse, ThePointerColoursTheCellUnderItAndKeepsItsCharacter) {
    editor_harness h;
    start_with(h, {"def main(argv):", "    pass"});
    const std::uint8_t popup = h.ed.attr_popup;
    const auto swapped = static_cast<std::uint8_t>(popup << 4 | popup >> 4);
    h.pc.push_mouse(0, 0, false);
    h.run();
    const cell own = h.at(0, 0);
    ASSERT_EQ(own.attr >> 4, popup >> 4) << "the text's background is the pop-ups'";
    EXPECT_EQ(h.pc.shown_at(0, 0), (cell{'d', swapped})) << "the d stays, in the pop-up colours swapped";
    EXPECT_EQ(own.ch, 'd') << "drawn over the screen, not into it";
    h.pc.push_mouse(1, 3, false);
    h.run();
    EXPECT_EQ(h.pc.shown_at(0, 0), own) << "the cell it left: its own again";
    EXPECT_EQ(h.pc.shown_at(1, 3), (cell{' ', swapped})) << "a blank shows it too";
    h.pc.push_mouse(24, 1, false);
    h.run();
    EXPECT_EQ(h.pc.shown_at(24, 1), (cell{'R', popup})) << "on the status row: the pop-up attribute itself";
}

struct click_case {
    const char* name;
    int row, col;
    int line_no, column;  // where the cursor lands, from the status row
    screen_spot spot;
};

void PrintTo(const click_case& c, std::ostream* out) { *out << c.name; }

class Click : public ::testing::TestWithParam<click_case> {};

TEST_P(Click, MovesTheTextCursorWhenTheButtonIsLetGo) {
    const click_case& c = GetParam();
    std::vector<std::string> lines = numbered_lines(40);
    lines[2] = "\tafter a tab";
    editor_harness h;
    start_with(h, lines);
    h.pc.push_mouse(c.row, c.col, true);
    h.run();
    EXPECT_EQ(read_status(h).line_no, 1) << "nothing happens on the press";
    h.pc.push_mouse(c.row, c.col, false, true);
    h.run();
    EXPECT_EQ(read_status(h).line_no, c.line_no);
    EXPECT_EQ(read_status(h).column, c.column);
    EXPECT_EQ(cursor_spot(h), c.spot);
    EXPECT_EQ(h.at(c.spot.row, 0).attr, h.ed.attr_text | h.ed.attr_highlight) << "its line is bright";
}

const click_case click_cases[] = {
    {"on_a_character", 4, 3, 5, 4, {4, 3}},
    {"right_of_the_line_end", 1, 40, 2, 7, {1, 6}},
    {"inside_a_tab", 2, 1, 3, 4, {2, 3}},  // text_index: past the tab
    {"after_a_tab", 2, 5, 3, 6, {2, 5}},
    {"on_the_message_row", 23, 2, 23, 3, {22, 2}},
    {"on_the_status_row", 24, 2, 23, 3, {22, 2}},
    {"beyond_the_80_columns", 6, 120, 7, 7, {6, 6}},
};

INSTANTIATE_TEST_SUITE_P(Mouse, Click, ::testing::ValuesIn(click_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mouse, AClickBelowAShortBufferGoesToItsLastLineInTheClickedColumn) {
    editor_harness h;
    start_with(h, {"one", "two words", "three"});
    click(h, 15, 3);
    EXPECT_EQ(read_status(h).line_no, 3);
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 3}));
}

TEST(Mouse, AClickNeverScrolls) {
    editor_harness h;
    start_with(h, numbered_lines(60));
    press(h, key::pgdn, 1);
    const std::string top = h.row(0);
    click(h, 3, 0);
    EXPECT_EQ(h.row(0), top);
    EXPECT_EQ(cursor_spot(h), (screen_spot{3, 0}));
    EXPECT_EQ(read_status(h).line_no, 26);
}

TEST(Mouse, AClickDuringAPromptMovesTheTextCursorAndThePromptGoesOn) {
    editor_harness h;
    start_with(h, numbered_lines(10));
    h.keys({key::alt_s});
    h.type("line");
    click(h, 6, 2);
    EXPECT_EQ(read_status(h).line_no, 7);
    EXPECT_EQ(h.message(), " Text to Search : line");
    h.type(" 9\r");
    EXPECT_EQ(read_status(h).line_no, 9) << "searched from the clicked line";
}

TEST(Mouse, APopUpHidesThePointerAndIgnoresClicks) {
    editor_harness h;
    start_with(h, numbered_lines(30));
    h.keys({key::alt_t});
    EXPECT_EQ(h.pc.mouse_cursor_row(), -1);
    std::vector<std::string> table;
    for (int r = 0; r < 25; ++r) table.push_back(h.row(r));
    click(h, 10, 5);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(h.row(r), table[r]) << "row " << r;
    h.keys({key::esc});
    EXPECT_EQ(read_status(h).line_no, 1);
    EXPECT_EQ(pointer_spot(h), (screen_spot{10, 5})) << "shown again, where the mouse went meanwhile";
    click(h, 10, 5);
    EXPECT_EQ(read_status(h).line_no, 11) << "the count of hides and shows is even";
}

TEST(Mouse, InASplitScreenAClickGoesToTheCurrentWindowsRows) {
    editor_harness h;
    start_with(h, numbered_lines(40));
    press(h, key::down, 9);
    h.keys({key::alt_o});  // lower window current: lines from 10 on rows 12 to 22
    click(h, 15, 0);
    EXPECT_EQ(read_status(h).line_no, 13);
    EXPECT_EQ(cursor_spot(h), (screen_spot{15, 0}));
    click(h, 3, 0);
    EXPECT_EQ(read_status(h).line_no, 10) << "above the window: its first text row";
    click(h, 24, 0);
    EXPECT_EQ(read_status(h).line_no, 20) << "below its text: its last text row";
    EXPECT_EQ(cursor_spot(h), (screen_spot{22, 0}));

    h.keys({key::alt_j});  // the upper window: lines 1 to 10 on rows 0 to 9
    click(h, 2, 0);
    EXPECT_EQ(h.row(11).substr(0, 12), " Row: 3    /") << "its status row";
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 0}));
    click(h, 20, 0);
    EXPECT_EQ(h.row(11).substr(0, 12), " Row: 10   /") << "in the other window: the current one's last text row";
    EXPECT_EQ(cursor_spot(h), (screen_spot{9, 0}));
}

TEST(Mouse, WithoutAPointingDeviceNothingIsSwitchedOn) {
    editor_harness h;
    h.pc.set_mouse_available(false);
    start_with(h, numbered_lines(10));
    EXPECT_FALSE(h.pc.mouse_reporting());
    EXPECT_EQ(h.pc.mouse_cursor_row(), -1);
    click(h, 5, 0);
    EXPECT_EQ(read_status(h).line_no, 1);
}

}  // namespace
}  // namespace mivo::testing
