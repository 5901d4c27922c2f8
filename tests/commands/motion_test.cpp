#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

// Ten distinct characters repeated, so a scrolled row shows where it starts.
std::string digits(int n) {
    // The digit at index i is i % 10, so a row scrolled by 25 columns begins with 5. Scrolls that
    // differ by a multiple of ten look alike, which is why the tests also check the cursor or the
    // status column.
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
    return s;
}

TEST(ArrowKeys, LeftAndRightCrossLineEndsButNotTheBufferEnds) {
    editor_harness h;
    start_with(h, {"abc", "", "xy"});
    h.keys({key::left});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0})) << "nothing left of the first line";
    h.keys({key::end, key::right});
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 0}));
    EXPECT_EQ(read_status(h).line_no, 2);
    h.keys({key::right});
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 0})) << "the empty line's end is its start";
    h.keys({key::left});
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 0})) << "onto the empty line above, at index 0";
    h.keys({key::left});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 3})) << "to the end of the line above";
    // From the end of "abc" the two Downs pass through the empty line to "xy". End then puts the
    // cursor at column 2, so the Right that follows is tried at the very end of the buffer.
    h.keys({key::down, key::down, key::end, key::right});
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 2})) << "nothing right of the last line";
    EXPECT_EQ(read_status(h).line_no, 3);
    EXPECT_EQ(h.at(2, 0).attr, h.ed.attr_text | h.ed.attr_highlight) << "the cursor's line is bright";
    EXPECT_EQ(h.at(0, 0).attr, h.ed.attr_text);
}

TEST(ArrowKeys, RightAtColumnSeventyFiveScrollsAndLeftScrollsBackNearTheEdge) {
    editor_harness h;
    start_with(h, {digits(100)});
    // 76 presses reach index 76, which would be screen column 76. The view scrolls by one instead,
    // so the cursor stays at 75 and the status shows column 77.
    press(h, key::right, 76);
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 75}));
    EXPECT_EQ(read_status(h).column, 77);
    EXPECT_EQ(h.row(0), digits(100).substr(1, 80)) << "scrolled by one column";
    // The end is index 100. With the cursor held at screen column 75, the view starts at index 25.
    h.keys({key::end});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 75}));
    EXPECT_EQ(h.row(0).substr(0, 75), digits(100).substr(25, 75));
    // 71 steps left of index 100 is index 29, which is screen column 4 while the view still starts
    // at 25. One more step goes to index 28 and moves the view to 24, so the screen column stays
    // 4.
    press(h, key::left, 71);
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 4})) << "the text has not scrolled yet";
    h.keys({key::left});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 4})) << "within tab_width of the edge: scroll instead";
    EXPECT_EQ(h.row(0).substr(0, 10), digits(100).substr(24, 10));
    EXPECT_EQ(read_status(h).column, 29);
}

TEST(ArrowKeys, UpAndDownKeepTheColumnOrGoToAShorterLinesEnd) {
    editor_harness h;
    start_with(h, {"0123456789abcdefghij", "short!", "\t\txyz", "0123456789abcdefghij"});
    press(h, key::right, 15);
    h.keys({key::down});
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 6})) << "index 15 is past the end: the end";
    // Back to column 0 first, so that the next part starts from a known column and not from the
    // end that the short line forced.
    h.keys({key::up, key::home});
    press(h, key::right, 5);
    // "short!" has six characters, so column 5 survives the first Down. On the tabbed line it lies
    // inside a tab, and the cursor goes to the character after it, at column 7, which the next
    // Down then keeps.
    h.keys({key::down, key::down});
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 7})) << "column 5 falls on the second tab: x";
    h.keys({key::down});
    EXPECT_EQ(cursor_spot(h), (screen_spot{3, 7})) << "the display column carries over";
}

// The parameter is the height of the whole screen. Two rows of it are not text, so the last text
// row, counted from 0, is rows - 3: 21, 22 and 47 for the three heights.
class WindowHeights : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Rows, WindowHeights, ::testing::Values(24, 25, 50));

TEST_P(WindowHeights, DownScrollsAtTheLastTextRowAndUpAtTheFirst) {
    const int rows = GetParam();
    const int last = rows - 3;
    editor_harness h(rows);
    start_with(h, numbered_lines(200));
    press(h, key::down, last);
    EXPECT_EQ(cursor_spot(h), (screen_spot{last, 0}));
    EXPECT_EQ(h.trimmed(0), "line 1");
    h.keys({key::down});
    EXPECT_EQ(cursor_spot(h), (screen_spot{last, 0}));
    EXPECT_EQ(h.trimmed(0), "line 2");
    EXPECT_EQ(h.trimmed(last), "line " + std::to_string(last + 2));
    EXPECT_EQ(read_status(h).line_no, last + 2);
    press(h, key::up, last);
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
    EXPECT_EQ(h.trimmed(0), "line 2");
    h.keys({key::up});
    EXPECT_EQ(h.trimmed(0), "line 1");
    EXPECT_EQ(read_status(h).line_no, 1);
}

TEST_P(WindowHeights, PagesMoveViewAndCursorTogether) {
    const int rows = GetParam();
    // A page keeps one line of the old view: with 25 rows, PgDn takes the top line from 1 to 23,
    // which was the bottom line before.
    const int page = rows - 3;              // one less than the text rows
    // The integer division matters for even heights: 24 rows give 9 and 50 rows give 22.
    const int half = (rows - 1) / 2 - 2;    // 10 on the PC's screen
    editor_harness h(rows);
    start_with(h, numbered_lines(200));
    h.keys({key::down, key::down, key::down, key::pgup});
    EXPECT_EQ(cursor_spot(h), (screen_spot{3, 0})) << "first line at the top: PgUp moves nothing";
    EXPECT_EQ(h.trimmed(0), "line 1");
    h.keys({key::pgdn});
    EXPECT_EQ(h.trimmed(0), "line " + std::to_string(1 + page));
    EXPECT_EQ(cursor_spot(h), (screen_spot{3, 0}));
    EXPECT_EQ(read_status(h).line_no, 4 + page);
    h.keys({key::ctrl_pgdn});
    EXPECT_EQ(h.trimmed(0), "line " + std::to_string(1 + page + half));
    EXPECT_EQ(read_status(h).line_no, 4 + page + half);
    h.keys({key::ctrl_pgup, key::pgup});
    EXPECT_EQ(h.trimmed(0), "line 1");
    EXPECT_EQ(read_status(h).line_no, 4);
}

TEST_P(WindowHeights, PageDownNearTheEndStopsOnTheLastLineAtItsRow) {
    const int rows = GetParam();
    editor_harness h(rows);
    start_with(h, numbered_lines(30));
    h.keys({key::down, key::down, key::pgdn, key::pgdn});
    EXPECT_EQ(read_status(h).line_no, 30);
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 0}));
    EXPECT_EQ(h.trimmed(2), "line 30");
    EXPECT_EQ(h.trimmed(3), "") << "blank rows below the last line";
}

TEST_P(WindowHeights, BufferEndsAndTheMiddleOfTheWindow) {
    const int rows = GetParam();
    const int last = rows - 3;
    editor_harness h(rows);
    start_with(h, numbered_lines(200));
    h.keys({key::ctrl_end});
    EXPECT_EQ(cursor_spot(h), (screen_spot{last, 0})) << "index 0 carried over: column hscroll";
    EXPECT_EQ(h.trimmed(last), "line 200");
    EXPECT_EQ(h.trimmed(0), "line " + std::to_string(200 - last));
    h.keys({key::end, key::ctrl_home});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
    EXPECT_EQ(h.trimmed(0), "line 1");
    h.keys({key::alt_g});
    h.type("50\r");
    EXPECT_EQ(read_status(h).line_no, 50);
    EXPECT_EQ(cursor_spot(h), (screen_spot{last / 2, 0})) << "the middle of the window";
    EXPECT_EQ(h.trimmed(last / 2), "line 50");
}

TEST(BufferEnd, AShortBufferKeepsItsFirstLineAtTheTopAndEndsAtTheLastLinesEnd) {
    editor_harness h;
    start_with(h, {"a long first line", "b", "last"});
    h.keys({key::end, key::ctrl_end});
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 4})) << "index 17 is past the last line's end";
    EXPECT_EQ(h.trimmed(0), "a long first line");
}

TEST(HomeAndEnd, PressedAgainTheyGoToTheLineAboveOrBelow) {
    editor_harness h;
    start_with(h, {"one", "two two", "three", "four four", "five", "six six six", "seven"});
    // The cursor starts inside "four four", at index 4, so the first End just goes to that line's
    // own end. The presses after it find the cursor already at an end and move on a line.
    press(h, key::down, 3);
    press(h, key::right, 4);
    h.keys({key::end});
    EXPECT_EQ(cursor_spot(h), (screen_spot{3, 9}));
    h.keys({key::end});
    EXPECT_EQ(cursor_spot(h), (screen_spot{4, 4}));
    h.keys({key::end});
    EXPECT_EQ(cursor_spot(h), (screen_spot{5, 11}));
    EXPECT_EQ(read_status(h).line_no, 6);
    h.keys({key::home});
    EXPECT_EQ(cursor_spot(h), (screen_spot{5, 0}));
    h.keys({key::home});
    EXPECT_EQ(cursor_spot(h), (screen_spot{4, 0}));
    EXPECT_EQ(read_status(h).line_no, 5);
    h.keys({key::ctrl_home, key::home});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0})) << "Home on the first line's start stays";
}

TEST(HomeAndEnd, HomeOnAScrolledLineShowsItFromItsStart) {
    editor_harness h;
    start_with(h, {digits(120)});
    // End on 120 characters scrolls the view to index 45, so Home has to undo the scroll as well
    // as move the cursor.
    h.keys({key::end, key::home});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
    EXPECT_EQ(h.row(0), digits(80));
    EXPECT_EQ(read_status(h).column, 1);
}

// from is the number of Right presses made from the line's start, and to is a screen column. The
// two can be compared because the lines have no tabs and are too short to scroll.
struct word_case {
    const char* line;
    int from;
    int key;
    int to;
};

TEST(WordMoves, GoToWordStartsOnTheLine) {
    // In "a{b c" the b is no target, because a word start needs a separator before it and '{' is
    // not one; the move goes on to c at index 4. Where no later start exists, as from index 4 of
    // "ab  cd", it goes to the line's end.
    const word_case cases[] = {
        {"ab  cd", 0, key::ctrl_right, 4},
        {"ab  cd", 4, key::ctrl_right, 6},
        {"ab  cd", 5, key::ctrl_left, 4},
        {"ab  cd", 4, key::ctrl_left, 0},
        {"ab  cd   ", 6, key::ctrl_right, 6},    // trailing blanks: no move
        {"x=foo(bar, baz);", 0, key::ctrl_right, 6},   // '=' is a word character, '(' not
        {"x=foo(bar, baz);", 6, key::ctrl_right, 11},
        {"x=foo(bar, baz);", 11, key::ctrl_right, 15},  // so is ';'
        {"x=foo(bar, baz);", 15, key::ctrl_right, 16},  // no word start left: the end
        {"a.b", 0, key::ctrl_right, 2},
        {"a{b c", 0, key::ctrl_right, 4},          // '{' is neither word nor separator
        {"a {b", 0, key::ctrl_right, 4},           // no word starts at '{': the end
        {"  lead", 4, key::ctrl_left, 2},
        {"one two", 1, key::ctrl_left, 0},
    };
    for (const word_case& c : cases) {
        editor_harness h;
        start_with(h, {c.line});
        press(h, key::right, c.from);
        h.keys({c.key});
        EXPECT_EQ(cursor_spot(h).col, c.to) << c.line << " from " << c.from;
    }
}

TEST(WordMoves, CrossLineEnds) {
    editor_harness h;
    start_with(h, {"first", "   second"});
    h.keys({key::end, key::ctrl_right});
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 0})) << "from the end to the next line's start";
    h.keys({key::ctrl_left});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 5})) << "from the start to the line above's end";
    h.keys({key::ctrl_home, key::ctrl_left});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
    h.keys({key::ctrl_end, key::end, key::ctrl_right});
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 9}));
}

TEST(WordMoves, WordLeftScrollsBackToTheLineStart) {
    editor_harness h;
    start_with(h, {"word " + digits(100) + " tail"});
    // The line has 110 characters, so End shows it from index 35. "tail" starts at index 106 and
    // would fit at column 71, yet the view moves to begin there. The next start, index 5, brings
    // the view back to the line's beginning.
    h.keys({key::end});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 75}));
    h.keys({key::ctrl_left});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0})) << "a far word start is shown at column 0";
    EXPECT_EQ(h.trimmed(0), "tail");
    h.keys({key::ctrl_left});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 5}));
    EXPECT_EQ(h.row(0).substr(0, 10), "word 01234");
}

TEST(GoToLine, NumbersOutsideTheBufferGiveTheLastLineAndEscChangesNothing) {
    editor_harness h;
    start_with(h, numbered_lines(100));
    h.keys({key::alt_g});
    EXPECT_EQ(h.message_row().substr(0, 15), " Go To Line #: ");
    h.type("0\r");
    EXPECT_EQ(read_status(h).line_no, 100);
    h.keys({key::alt_g});
    h.type("5\r");
    EXPECT_EQ(cursor_spot(h), (screen_spot{4, 0})) << "line 5 cannot be in the middle";
    EXPECT_EQ(h.trimmed(0), "line 1");
    h.keys({key::alt_g});
    h.type("1234567\r");
    EXPECT_EQ(read_status(h).line_no, 100);
    h.keys({key::alt_g});
    h.type("x12y\r");
    EXPECT_EQ(read_status(h).line_no, 12) << "digits only";
    h.keys({key::alt_g});
    // Neither the Esc here nor the empty answer below adds to the position history, as the Ctrl-G
    // steps at the end show.
    h.type("40");
    h.keys({key::esc});
    EXPECT_EQ(read_status(h).line_no, 12);
    h.keys({key::alt_g});
    EXPECT_EQ(h.message_row().substr(15, 3), "   ") << "the answer is not kept";
    h.keys({key::enter});
    EXPECT_EQ(read_status(h).line_no, 12);
    // Ctrl-G steps back: 100 (before "x12y"), 5, 100, 1.
    for (long want : {100, 5, 100, 1}) {
        h.keys({key::ctrl_g});
        EXPECT_EQ(read_status(h).line_no, want);
    }
}

TEST(GoToLine, LineNumbersBeyondSixteenBits) {
    editor_harness h;
    start_with(h, numbered_lines(100000));
    h.keys({key::alt_g});
    // 70000 does not fit in 16 bits and would wrap to 4464.
    h.type("70000\r");
    EXPECT_EQ(read_status(h).line_no, 70000);
    EXPECT_EQ(h.trimmed(11), "line 70000");
    h.keys({key::ctrl_end, key::ctrl_g, key::down});
    EXPECT_EQ(read_status(h).line_no, 70001);
    EXPECT_EQ(h.trimmed(12), "line 70001");
    h.keys({key::ctrl_g, key::ctrl_g});
    EXPECT_EQ(read_status(h).line_no, 1);
}

TEST(PositionHistory, CtrlGWalksBackOneRememberedLineAtATime) {
    editor_harness h;
    start_with(h, numbered_lines(20));
    h.keys({key::down, key::down, key::down});
    for (long want : {3, 2, 1, 1}) {
        h.keys({key::ctrl_g});
        EXPECT_EQ(read_status(h).line_no, want);
    }
    // Right across a line end remembers nothing: the history is now empty.
    h.keys({key::end, key::right, key::ctrl_g});
    EXPECT_EQ(read_status(h).line_no, 2);
    // Up on the first line and Down on the last still remember a position.
    h.keys({key::ctrl_home, key::up, key::ctrl_end, key::down});
    for (long want : {20, 1, 1, 2, 2}) {
        h.keys({key::ctrl_g});
        EXPECT_EQ(read_status(h).line_no, want);
    }
}

TEST(PositionHistory, KeepsTheLatest149Positions) {
    editor_harness h;
    start_with(h, numbered_lines(300));
    press(h, key::down, 200);
    h.keys({key::ctrl_g});
    EXPECT_EQ(read_status(h).line_no, 200) << "the latest first";
    press(h, key::ctrl_g, 147);
    EXPECT_EQ(read_status(h).line_no, 53);
    h.keys({key::ctrl_g});
    EXPECT_EQ(read_status(h).line_no, 52) << "the oldest kept: lines 1 to 51 were dropped";
    // The history has been filled past its limit and emptied; these steps check that it still adds
    // and gives back positions in the right order.
    h.keys({key::down, key::ctrl_g});
    EXPECT_EQ(read_status(h).line_no, 52);
    h.keys({key::down, key::down, key::ctrl_g, key::ctrl_g});
    EXPECT_EQ(read_status(h).line_no, 52);
}

}  // namespace
}  // namespace mivo::testing
