/*
 * Feeds keys to the editor and compares the screen, the status figures and, where the screen
 * cannot show enough, the buffer's own lines. It covers typing in insert and overwrite mode, tabs,
 * Enter, Backspace and Del, and then such edits with memory nearly used up. A test loads its lines
 * with start_with before sending keys; short_of_memory does that first and then uses up the
 * budget, so the text itself is always in place. Cursor spots count from 0, but the status row's
 * line and column count from 1, so index 6 reads as column 7.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "core/keyboard.h"
#include "commands/line_edit.h"
#include "support/cursor_readout.h"
#include "text/history.h"

namespace mivo::testing {
namespace {

// Character i is the last digit of i, so a slice seen on the screen tells how far the view has
// scrolled: after 5 columns it begins with "5".
std::string digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
    return s;
}

// The buffer holds unsaved work when leaving asks first; N keeps editing.
// (Without any, the editor would end.)
bool leaving_asks(editor_harness& h) {
    h.keys({key::alt_x});
    const bool asks = h.message_row().starts_with(" Abandon Edits");
    // The n is typed only while the question stands. It leaves the text and its changes in place,
    // so a test can go on after a true result.
    if (asks) h.type("n");
    return asks;
}

TEST(Typing, InsertsAtTheCursor) {
    editor_harness h;
    start_with(h, {"hello world", "second"});
    press(h, key::right, 5);
    h.type(",");
    EXPECT_EQ(h.trimmed(0), "hello, world");
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 6}));
    EXPECT_EQ(read_status(h).column, 7);
    EXPECT_EQ(h.at(0, 0).attr, h.ed.attr_text | h.ed.attr_highlight);
    h.keys({key::ctrl_l, 144});
    // The blank in fourth place is the one before "world", which shows that both control codes
    // went in ahead of it and took one cell each.
    EXPECT_EQ(h.row(0).substr(5, 4), ",\x0c\x90 ") << "Ctrl-L and an unbound Alt key are typed";
    EXPECT_TRUE(leaving_asks(h));
}

TEST(Typing, OverwriteReplacesUntilTheLineEndThenSwitchesToInsert) {
    editor_harness h;
    start_with(h, {"abc"});
    // Ins switches to overwrite, and two Rights put the cursor on the "c", the last character that
    // can be replaced.
    h.keys({key::ins, key::right, key::right});
    h.type("X");
    EXPECT_EQ(h.trimmed(0), "abX");
    EXPECT_EQ(h.status_row().substr(46, 1), "O");
    h.type("Y");
    EXPECT_EQ(h.trimmed(0), "abXY") << "at the end of the line it appends";
    EXPECT_EQ(h.message_row().substr(0, 18), " Insert Toggled ON");
    EXPECT_EQ(h.status_row().substr(46, 1), "I");
    EXPECT_EQ(h.pc.shape(), h.ed.cursor_insert);
    h.keys({key::home});
    // Typed on the "a": Z pushes the text along instead of replacing it, so the switch to insert
    // mode outlasts the key that caused it.
    h.type("Z");
    EXPECT_EQ(h.trimmed(0), "ZabXY");
}

// No line is too long to take a typed character, in insert mode or in overwrite.
TEST(Typing, ALineOfAnyLengthTakesTypedCharacters) {
    editor_harness h;
    // 70000 is more than 16 bits can hold (65535), so a length or column cut to 16 bits would show
    // up in the checks below.
    const std::string line(70000, 'a');
    start_with(h, {line});
    h.keys({key::end});
    h.type("z");
    // After the typed z the cursor is at index 70001, which the status row counts from 1 as 70002.
    EXPECT_EQ(read_status(h).column, 70002);
    // The cursor is held at screen column 75 with the view scrolled under it, so the last
    // character stands in column 74.
    EXPECT_EQ(h.row(0).substr(74, 2), "z ");
    h.keys({key::ins});
    h.type("yx");
    EXPECT_EQ(read_status(h).column, 70004) << "overwrite at the end appends";
    // The y finds nothing to replace and turns insert mode on, so the x is then simply inserted at
    // the end.
    EXPECT_EQ(h.row(0).substr(72, 4), "zyx ");
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{line + "zyx"}));
}

// Alt-V puts a key's code in as a byte, whatever the line's length; a key
// whose code is 0 (a typed character the code page lacks) puts a NUL there,
// shown as the character set shows a control byte and saved as it is.
TEST(Typing, AltVTypesAnyCodeIntoALineOfAnyLength) {
    editor_harness h;
    const std::string line(70000, 'a');
    start_with(h, {line});
    // Alt-V takes the next key literally: Ctrl-Z puts its code 0x1a into the line instead of
    // undoing.
    h.keys({key::end, key::alt_v, key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{line + "\x1a"}));
    EXPECT_EQ(read_status(h).column, 70002);
    // A character the code page lacks has no code for Alt-V to type: in UTF-8
    // it goes in as typed, in code page 437 not at all (and no NUL either).
    for (const bool utf8 : {false, true}) {
        editor_harness wide;
        wide.ed.utf8_text = utf8;
        start_with(wide, {"ab"});
        wide.keys({key::alt_v});
        wide.type("\xe4\xb8\xad");  // a CJK character, of no code page 437 code
        // The literal is in two pieces because a hex escape takes in all the hex digits that
        // follow: written as one, "\xad" would swallow the "ab" as well.
        EXPECT_EQ(buffer_lines(wide.ed), (std::vector<std::string>{utf8 ? "\xe4\xb8\xad" "ab" : "ab"})) << utf8;
        // The character is three bytes long but two cells wide, so the column goes from 1 to 3.
        // Refused, it leaves the cursor at column 1.
        EXPECT_EQ(read_status(wide).column, utf8 ? 3 : 1) << utf8;
    }
}

TEST(Typing, BeyondColumnSeventyFiveTheViewScrolls) {
    editor_harness h;
    start_with(h, {""});
    h.type(digits(80));
    // The cursor is at index 80 and is shown at column 75, so the view has scrolled by 5 and row 0
    // starts with the character at index 5.
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 75}));
    EXPECT_EQ(read_status(h).column, 81);
    EXPECT_EQ(h.row(0).substr(0, 76), digits(80).substr(5) + " ");
}

TEST(Typing, LineStorageGrowsAndShrinksInStepsOfEight) {
    editor_harness h;
    start_with(h, {""});
    // What MEM shows less the undo history: the line's room alone.
    const auto text_mem = [](editor_harness& e) {
        // The undo history uses up memory with the typing and would blur the figures; adding its
        // bytes back leaves the changes due to the line alone.
        return read_status(e).mem + static_cast<long>(history_bytes(*e.ed.cur_buffer()));
    };
    const long start = text_mem(h);
    // Room is counted with the newline and stays above that length: 6 characters make 7 bytes and
    // fit 8, while a seventh makes 8 and moves the line to 16.
    h.type("123456");
    EXPECT_EQ(text_mem(h), start) << "six characters fit the first 8 bytes";
    h.type("7");
    EXPECT_EQ(text_mem(h), start - 8);
    h.type("89abcdef");
    // Fifteen characters and the newline are 16 bytes, which calls for 24: two steps above the
    // first 8.
    EXPECT_EQ(text_mem(h), start - 16);
    press(h, key::backspace, 8);
    EXPECT_EQ(text_mem(h), start - 8) << "capacity 16 holds up to 7 bytes";
    h.keys({key::backspace});
    EXPECT_EQ(text_mem(h), start) << "length 7 with its newline: capacity 8 again";
    EXPECT_EQ(h.trimmed(0), "123456");
}

// One Tab followed by an x. The stops lie one short of the multiples of the width, counted from 0:
// at 3 and 7 for width 4, at 7 for width 8. A Tab on a stop goes on to the next, so from 3 it
// reaches 7.
struct tab_case {
    std::string line;
    // from is the index at which Tab is pressed.
    int tab_width, from;
    bool overwrite;
    std::string shown;
    // Cursor column after the x, one past the stop.
    int col;
};

TEST(Tab, MovesToTheNextTabStop) {
    const tab_case cases[] = {
        {"", 4, 0, false, "   x", 4},
        {"ab", 4, 2, false, "ab x", 4},
        {"abc", 4, 3, false, "abc    x", 8},
        {"", 8, 0, false, "       x", 8},
        {"abcd", 4, 1, true, "a  xd", 4},  // overwrite: the tab replaces b, x then c
    };
    for (const tab_case& c : cases) {
        editor_harness h;
        start_with(h, {c.line});
        // Ctrl-T takes the width as one typed digit, so a case can only use widths up to 9. Width
        // 4 is what the editor starts with and needs no keys.
        if (c.tab_width != 4) h.keys({key::ctrl_t, '0' + c.tab_width});
        if (c.overwrite) h.keys({key::ins});
        press(h, key::right, c.from);
        h.keys({key::tab});
        h.type("x");
        EXPECT_EQ(h.trimmed(0), c.shown) << c.line << " from " << c.from;
        EXPECT_EQ(cursor_spot(h).col, c.col) << c.line << " from " << c.from;
    }
}

TEST(Tab, AVerbatimTabAlsoGoesToTheStop) {
    editor_harness h;
    start_with(h, {""});
    // The tab goes in through Alt-V as a plain byte, yet it must be shown as wide as one from the
    // Tab key: three cells, with the x at column 3.
    h.keys({key::alt_v, key::tab});
    h.type("x");
    EXPECT_EQ(h.trimmed(0), "   x");
    EXPECT_EQ(cursor_spot(h).col, 4);
}

TEST(Tab, PastColumnSeventyFiveTheViewScrolls) {
    editor_harness h;
    start_with(h, {digits(74)});
    // From index 74 the next stop is 75, the last column reached without scrolling. The second Tab
    // goes to 79, so the view scrolls by 4 and row 0 starts with the character at index 4.
    h.keys({key::end, key::tab});
    EXPECT_EQ(cursor_spot(h).col, 75);
    h.keys({key::tab});
    EXPECT_EQ(cursor_spot(h).col, 75);
    EXPECT_EQ(read_status(h).column, 80);
    EXPECT_EQ(h.row(0).substr(0, 70), digits(74).substr(4));
}

TEST(Enter, AtTheEndAddsALineIndentedLikeTheOneAbove) {
    editor_harness h;
    start_with(h, {"    int x;", "next"});
    h.keys({key::end, key::enter});
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 4}));
    EXPECT_EQ(read_status(h).line_count, 3);
    EXPECT_EQ(read_status(h).line_no, 2);
    h.type("y");
    EXPECT_EQ(h.trimmed(0), "    int x;");
    EXPECT_EQ(h.trimmed(1), "    y");
    EXPECT_EQ(h.trimmed(2), "next");
    // Alt-I turns auto-indent off; the cursor is still behind the "y" of an indented line, so only
    // the switch can explain column 0.
    h.keys({key::alt_i, key::enter});
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 0})) << "without auto-indent";
}

TEST(Enter, InsideALineSplitsIt) {
    editor_harness h;
    start_with(h, {"hello world"});
    press(h, key::right, 5);
    h.keys({key::enter});
    EXPECT_EQ(h.trimmed(0), "hello");
    EXPECT_EQ(h.trimmed(1), " world");
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 0}));
    // trimmed() would hide blanks left behind "hello"; End shows the line's real length, 5.
    h.keys({key::up, key::end});
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 5})) << "the first half ends where it was split";
    EXPECT_TRUE(leaving_asks(h));
}

struct indent_case {
    // The line on which Enter is pressed, with the cursor at its end.
    std::string above;
    std::string shown;  // the new line after typing #
};

TEST(Enter, CopiesIndentationOnlyFromALineWithText) {
    // Indentation is copied as far as the first character that is no blank, and only if the line
    // has text other than '!'. In the tab case the tab reaches column 3 and two blanks follow, so
    // the # stands at column 5.
    const indent_case cases[] = {
        {"  ! x", "  #"},   // stops at '!'
        {"  !", "#"},       // '!' is no text
        {"   ", "#"},       // only blanks
        {"\t  code", "     #"},
        {"code", "#"},
    };
    for (const indent_case& c : cases) {
        editor_harness h;
        start_with(h, {c.above});
        h.keys({key::end, key::enter});
        h.type("#");
        EXPECT_EQ(h.trimmed(1), c.shown) << "above: " << c.above;
    }
}

TEST(Enter, InOverwriteModeMovesToTheNextLineAndIndentationOverwrites) {
    editor_harness h;
    start_with(h, {"    abc", "defghij"});
    // In overwrite mode Enter inside a line breaks nothing: it goes down and writes the 4 blanks
    // of "    abc" over "defg", which leaves "hij" from column 4.
    h.keys({key::ins, key::right, key::right, key::enter});
    EXPECT_EQ(h.trimmed(0), "    abc") << "not broken";
    EXPECT_EQ(h.trimmed(1), "    hij");
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 4}));
    EXPECT_EQ(read_status(h).line_count, 2);
    h.keys({key::enter});
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 4})) << "on the last line: to its start, indented";
    EXPECT_EQ(read_status(h).line_count, 2);
    // At the end of the line there is nothing to overwrite, so Enter turns insert mode on and adds
    // a line, as typing a character there does.
    h.keys({key::end, key::enter});
    EXPECT_EQ(h.message_row().substr(0, 18), " Insert Toggled ON");
    EXPECT_EQ(read_status(h).line_count, 3) << "at the end it breaks, in insert mode";
}

TEST(Enter, BreaksALineOfAnyLength) {
    editor_harness h;
    // The indented first line is a check on where indentation comes from: it is taken from the
    // line being broken, which has none, so the cursor lands in column 0.
    start_with(h, {"    x", std::string(70000, 'b')});
    h.keys({key::down});
    press(h, key::right, 100);
    h.keys({key::enter});
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{"    x", std::string(100, 'b'), std::string(69900, 'b')}));
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 0}));
    // Moving to index 100 had scrolled the view sideways; the new line must be shown from its
    // first character again.
    EXPECT_EQ(h.row(2), std::string(80, 'b'));
}

TEST(Enter, OnTheLastTextRowScrollsTheView) {
    for (int rows : {24, 25, 50}) {
        editor_harness h(rows);
        start_with(h, numbered_lines(100));
        const int last = rows - 3;
        press(h, key::down, last);
        h.keys({key::end, key::enter});
        EXPECT_EQ(cursor_spot(h), (screen_spot{last, 0})) << rows;
        EXPECT_EQ(h.trimmed(0), "line 2") << rows;
        EXPECT_EQ(h.trimmed(last - 1), "line " + std::to_string(last + 1)) << rows;
        EXPECT_EQ(h.trimmed(last), "") << rows;
    }
}

TEST(Backspace, DeletesLeftOrJoinsWithTheLineAbove) {
    editor_harness h;
    start_with(h, {"abc", "def"});
    // Backspace at the very start of the text has nothing to delete, and must not mark the buffer
    // as modified either.
    h.keys({key::backspace});
    EXPECT_EQ(h.trimmed(0), "abc") << "nothing left of the first line";
    EXPECT_FALSE(h.ed.cur_buffer()->modified());
    h.keys({key::down, key::right, key::backspace});
    EXPECT_EQ(h.trimmed(1), "ef");
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 0}));
    // At column 0 Backspace joins instead of deleting: "ef" goes behind "abc", and the cursor
    // stands between them at index 3.
    h.keys({key::backspace});
    EXPECT_EQ(h.trimmed(0), "abcef");
    EXPECT_EQ(h.trimmed(1), "");
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 3})) << "on the joint";
    EXPECT_EQ(read_status(h).line_count, 1);
    EXPECT_TRUE(leaving_asks(h));
}

// No join is refused for the length of the line it makes.
TEST(Backspace, JoinsLinesOfAnyLength) {
    editor_harness h;
    const std::string a(70000, 'a'), b(70000, 'b');
    start_with(h, {a, b, "c"});
    h.keys({key::down, key::backspace});
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{a + b, "c"}));
    EXPECT_EQ(read_status(h).column, 70001) << "on the joint";
    // End puts the cursor at index 140000. Del appends the "c" there without moving it, so the
    // status row reads 140001.
    h.keys({key::end, key::del});
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{a + b + "c"})) << "Del at the end joins as well";
    EXPECT_EQ(read_status(h).column, 140001);
}

TEST(Backspace, AJointBeyondColumnSeventyFiveShowsAtSeventyFive) {
    editor_harness h;
    start_with(h, {digits(100), "tail"});
    h.keys({key::down, key::backspace});
    // The joint is at index 100 and is shown at column 75, so the view scrolls by 25 and leaves
    // "tail" just right of the cursor.
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 75}));
    EXPECT_EQ(read_status(h).column, 101);
    EXPECT_EQ(h.trimmed(0), digits(100).substr(25) + "tail");
}

TEST(Backspace, OnTheWindowsFirstRowScrollsBack) {
    editor_harness h;
    start_with(h, numbered_lines(50));
    h.keys({key::pgdn});
    EXPECT_EQ(h.trimmed(0), "line 23");
    h.keys({key::backspace});
    EXPECT_EQ(h.trimmed(0), "line 22line 23");
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 7}));
    EXPECT_EQ(h.trimmed(1), "line 24");
}

TEST(Del, DeletesUnderTheCursorOrJoinsTheNextLine) {
    editor_harness h;
    start_with(h, {"abc", "def"});
    h.keys({key::right, key::del});
    EXPECT_EQ(h.trimmed(0), "ac");
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 1}));
    // End stands behind "ac", where Del pulls up the next line; the cursor stays at index 2, now
    // on the "d".
    h.keys({key::end, key::del});
    EXPECT_EQ(h.trimmed(0), "acdef");
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 2}));
    EXPECT_EQ(read_status(h).line_count, 1);
    h.keys({key::end, key::del});
    EXPECT_EQ(h.trimmed(0), "acdef") << "nothing after the last line";
}

const std::string no_memory = " Sorry...Not Enough MEMORY To Do That ";

// An editor holding these lines with only `spare` bytes of memory left.
std::unique_ptr<editor_harness> short_of_memory(const std::vector<std::string>& lines, int spare) {
    auto h = std::make_unique<editor_harness>();
    start_with(*h, lines);
    // Taken after the lines are loaded, so their room does not count against spare, and exactly
    // spare bytes are left for the keys that follow.
    h->ed.budget.take(h->ed.budget.free_bytes() - spare);
    return h;
}

TEST(OutOfMemory, AGrowingLineKeepsItsTextAndSaysSo) {
    auto h = short_of_memory({"abcde"}, 7);
    // "Xabcde" and its newline are 7 bytes and fit the room of 8. The Y would make 8, for which
    // the line has to grow to 16, and 7 spare bytes cannot pay for that.
    h->type("XY");
    EXPECT_EQ(h->trimmed(0), "Xabcde") << "X fitted, Y needed 8 more bytes";
    EXPECT_TRUE(h->message_row().starts_with(no_memory)) << h->message_row();
    // The refused Y must not move the cursor, which stays behind the X.
    EXPECT_EQ(cursor_spot(*h), (screen_spot{0, 1}));
}

TEST(OutOfMemory, EnterLeavesTheLineWholeAndGoesToItsStart) {
    auto h = short_of_memory({"    abc def"}, 7);
    press(*h, key::right, 7);
    h->keys({key::enter});
    EXPECT_TRUE(h->message_row().starts_with(no_memory)) << h->message_row();
    EXPECT_EQ(h->trimmed(0), "    abc def");
    EXPECT_EQ(read_status(*h).line_count, 1);
    // The cursor goes from column 7 to column 0, not to the indentation at column 4, although no
    // line was added.
    EXPECT_EQ(cursor_spot(*h), (screen_spot{0, 0}));
}

// Short of memory, a typed character or an Enter either goes in or the row
// says why (message 7): no line is ever too long to take it.
TEST(OutOfMemory, NoTypedCharacterOrEnterIsLostWithoutTheMessage) {
    for (int spare : {16, 200, 2000}) {
        SCOPED_TRACE(spare);
        auto h = short_of_memory({"start"}, spare);
        // Seeded with the budget, so a failing run repeats with the same keys.
        std::mt19937 random(static_cast<unsigned>(spare));
        int refused = 0;
        for (int k = 0; k < 1500; ++k) {
            const std::vector<std::string> before = buffer_lines(h->ed);
            std::size_t chars = 0;
            for (const std::string& line : before) chars += line.size();
            // About one key in eight is an Enter, so both growing lines and new lines meet the
            // shortage.
            const bool enter = random() % 8 == 0;
            if (enter)
                h->keys({key::enter});
            else
                h->type(std::string(1, static_cast<char>('a' + random() % 26)));
            const std::vector<std::string> after = buffer_lines(h->ed);
            std::size_t now = 0;
            for (const std::string& line : after) now += line.size();
            // An Enter counts as taken when there is one line more, a letter when there is one
            // character more. The character count leaves out line ends, so it could not tell that
            // an Enter went in.
            const bool went_in = enter ? after.size() == before.size() + 1 : now == chars + 1;
            if (went_in) continue;
            ++refused;
            ASSERT_TRUE(h->message_row().starts_with(no_memory)) << "key " << k << ": " << h->message_row();
            // Compares whole texts, since equal counts would miss a line that was changed or split
            // and put together wrongly.
            ASSERT_EQ(after, before) << "a refusal changes nothing";
        }
        // Without a refusal the checks above would never have run, and the test would pass without
        // showing anything.
        EXPECT_GT(refused, 0) << "the budget ran out";
    }
}

// Every refusal for want of memory is said, a join's too.
TEST(OutOfMemory, AJoinThatCannotBeHadChangesNothingAndSaysSo) {
    auto h = short_of_memory({"abc", "def"}, 7);
    h->keys({key::down, key::backspace});
    EXPECT_EQ(h->trimmed(0), "abc");
    EXPECT_EQ(h->trimmed(1), "def");
    // The cursor moves up although the join is refused, which puts it where the Del below tries
    // the same join from the other side.
    EXPECT_EQ(cursor_spot(*h), (screen_spot{0, 3})) << "at the end of the line above";
    EXPECT_TRUE(h->message_row().starts_with(no_memory)) << h->message_row();
    h->keys({key::del});
    EXPECT_EQ(h->trimmed(1), "def");
    EXPECT_EQ(read_status(*h).line_count, 2);
    // Takes the "c" off the first line, so the same Del now succeeds with no memory gained from
    // elsewhere.
    h->keys({key::backspace});
    h->keys({key::del});
    EXPECT_EQ(h->trimmed(0), "abdef") << "with a byte less the join fits the old room";
}

}  // namespace
}  // namespace mivo::testing
