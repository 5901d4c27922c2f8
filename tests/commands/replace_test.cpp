// F5, F6 and Alt-F6: replacing one match at a time and putting it back.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

const std::string found = " ******  Found ******";
const std::string not_found = " ******  Not Found *****";
const std::string no_memory = " Sorry...Not Enough MEMORY To Do That";

// Answers both F5 prompts, which replaces the next match and leaves both texts remembered. Tests
// then press F6 or Alt-F6 to go on with the same pair. An empty new_text deletes the match.
void replace(editor_harness& h, const std::string& old_text, const std::string& new_text) {
    h.keys({key::f5});
    h.type(old_text + "\r");
    h.type(new_text + "\r");
}

using lines = std::vector<std::string>;

TEST(Replace, F5AsksForBothTextsAndF6GoesOnToTheNextMatch) {
    editor_harness h;
    // The cursor starts on the first "cat", which F5 passes over; the match at index 4 is taken,
    // hence column 5 below.
    start_with(h, {"cat cat", "the cat"});
    h.keys({key::f5});
    EXPECT_EQ(h.message(), " Text to Search :");
    h.type("cat\r");
    EXPECT_EQ(h.message(), " Replace With :");
    EXPECT_EQ(cursor_spot(h), (screen_spot{23, 18}));
    h.type("dog\r");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"cat dog", "the cat"})) << "not the match under the cursor";
    EXPECT_EQ(h.trimmed(0), "cat dog");
    EXPECT_EQ(h.message(), found);
    EXPECT_EQ(read_status(h).column, 5) << "on the replacement's first character";
    h.keys({key::f6});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"cat dog", "the dog"}));
    EXPECT_EQ(read_status(h).line_no, 2);
    EXPECT_EQ(read_status(h).column, 5);
    h.keys({key::f6});
    EXPECT_EQ(h.message(), not_found);
    EXPECT_EQ(buffer_lines(h.ed), (lines{"cat dog", "the dog"}));
    EXPECT_EQ(read_status(h).line_no, 2);
}

TEST(Replace, UpwardsAndWithAnEmptyReplacement) {
    editor_harness h;
    start_with(h, {"a--b--c", "ab"});
    h.keys({key::down, key::ctrl_d});
    replace(h, "--", "");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"ab--c", "ab"})) << "the text is deleted, leftmost first";
    EXPECT_EQ(read_status(h).line_no, 1);
    h.keys({key::f6});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"abc", "ab"})) << "then right of the cursor";
    h.keys({key::f6});
    EXPECT_EQ(h.message(), not_found);
}

TEST(Replace, EscInTheReplacementPromptReplacesNothingAndEmptiesTheReplacement) {
    editor_harness h;
    start_with(h, {"one two one"});
    replace(h, "one", "1");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"one two 1"}));
    // The cursor stands on the "1" at the end of the line; Home puts it before "two", so a
    // replacement wrongly made after Esc would have a match to change.
    h.keys({key::home, key::f5});
    h.type("two\r");
    // The blanks after the "1" are compared as well, so leftovers of a longer text in the prompt
    // would show.
    EXPECT_EQ(h.row(23).substr(18, 4), "1   ") << "the last replacement is offered";
    h.keys({key::esc});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"one two 1"}));
    h.keys({key::f5});
    EXPECT_EQ(h.row(23).substr(18, 4), "two ") << "the search text stays";
    // Enter without End would answer with an empty text, as the cursor starts in front of the
    // offered "two".
    h.keys({key::end});
    h.type("\r");
    EXPECT_EQ(h.row(23).substr(18, 4), "    ") << "the replacement was emptied";
    h.keys({key::esc});
}

TEST(Replace, F6FindsTheMatchInsideAReplacementThatContainsIt) {
    editor_harness h;
    start_with(h, {"xa"});
    // The "a" at index 1 becomes "aa" with the cursor on its first character. The first F6
    // therefore finds the "a" at index 2 and the second the one at index 3, which is column 4;
    // each adds one character.
    replace(h, "a", "aa");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"xaa"}));
    // One key at a time: a key typed ahead would end the search.
    h.keys({key::f6});
    h.keys({key::f6});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"xaaaa"}));
    EXPECT_EQ(read_status(h).column, 4);
}

TEST(Replace, InOverwriteModeTheReplacementIsInsertedAllTheSame) {
    editor_harness h;
    start_with(h, {"-abcb"});
    // Ins switches to overwrite mode. If the replacement were typed in that mode, "XYZ" would run
    // over the "cb" behind the match.
    h.keys({key::ins});
    replace(h, "b", "XYZ");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"-aXYZcb"}));
    h.keys({key::f6});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"-aXYZcXYZ"})) << "also at the end of the line";
    EXPECT_EQ(h.message(), found) << "insert mode was not switched on";
    // The status letter and the cursor shape are both checked, since the replacement has to leave
    // the user's mode and its display alone.
    EXPECT_EQ(h.status_row()[46], 'O');
    EXPECT_EQ(h.pc.shape(), h.ed.cursor_normal);
}

TEST(Replace, AltF6PutsTheSearchTextBack) {
    editor_harness h;
    start_with(h, {"the cat sat", "cat"});
    replace(h, "cat", "dog");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"the dog sat", "cat"}));
    // Alt-F6 swaps the roles of the two texts: it looks for "dog" and puts "cat" there. Unlike F5
    // and F6 it accepts a match under the cursor, which is where F5 left it, so a replacement can
    // be taken back at once.
    h.keys({key::alt_f6});
    EXPECT_EQ(h.message(), found);
    EXPECT_EQ(buffer_lines(h.ed), (lines{"the cat sat", "cat"})) << "found at the cursor itself";
    EXPECT_EQ(read_status(h).column, 5);
    // "cat" is back under the cursor and no "dog" remains, so a second press finds nothing.
    h.keys({key::alt_f6});
    EXPECT_EQ(h.message(), not_found);

    replace(h, "sat", "");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"the cat ", "cat"}));
    h.keys({key::alt_f6});
    EXPECT_EQ(h.message(), not_found) << "an empty replacement is never found";
    EXPECT_EQ(buffer_lines(h.ed), (lines{"the cat ", "cat"}));
}

TEST(Replace, WithoutASearchTextF6AndAltF6DoNothing) {
    editor_harness h;
    start_with(h, {"text"});
    h.keys({key::f6});
    // The idle message, not the Not Found one, shows that no search was started.
    EXPECT_EQ(h.message(), " Press F1 for Help");
    h.keys({key::alt_f6});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"text"}));
}

TEST(Replace, AMatchEndingWithTheNewlineJoinsTheNextLine) {
    editor_harness h;
    start_with(h, {"abc", "def", "xyc"});
    replace(h, "c\n", "X");
    // The match includes the newline, so "def" moves up behind the "X" and the buffer is one line
    // shorter.
    EXPECT_EQ(buffer_lines(h.ed), (lines{"abXdef", "xyc"}));
    EXPECT_EQ(read_status(h).line_count, 2);
    h.keys({key::f6});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"abXdef", "xyX"})) << "the last line keeps its end";
}

// F5 and F6 are never refused for the length of the line, the cursor put on
// the replacement however far along it stands.
TEST(Replace, ALineOfAnyLengthTakesTheReplacement) {
    for (int dashes : {506, 509, 70000}) {
        editor_harness h;
        const std::string dash(dashes, '-');
        start_with(h, {dash + "ab" + dash + "ab", "next"});
        replace(h, "ab", "abc");
        EXPECT_EQ(h.message(), found) << dashes;
        // The first match follows the leading dashes. The second follows both runs of dashes and
        // the three characters of the first "abc", so it starts at column 2 * dashes + 4: for 506
        // dashes, columns 507 and 1016.
        EXPECT_EQ(read_status(h).column, dashes + 1) << dashes;
        h.keys({key::f6});
        EXPECT_EQ(buffer_lines(h.ed), (lines{dash + "abc" + dash + "abc", "next"})) << dashes;
        EXPECT_EQ(read_status(h).column, 2 * dashes + 4) << dashes;
    }
}

TEST(Replace, WithoutMemoryForTheLongerLineNothingChanges) {
    editor_harness h;
    start_with(h, {"abcdef"});  // a room of 16 bytes: room for 8 more characters
    h.ed.budget.take(h.ed.budget.free_bytes());
    // Ten characters for one make the line nine longer, one more than its room can take, and the
    // emptied budget has no larger room to give.
    replace(h, "c", "0123456789");
    EXPECT_EQ(h.message(), no_memory);
    EXPECT_EQ(buffer_lines(h.ed), (lines{"abcdef"}));
    replace(h, "d", "Z");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"abcZef"})) << "a replacement of the same length needs none";
}

// The join comes first; when the replacement would then find no memory, the
// join must not be left behind.
TEST(Replace, AJoiningMatchWhoseReplacementFindsNoMemoryLeavesBothLines) {
    editor_harness h;
    start_with(h, {"abc", "def"});
    // Room for the joined line, not for the replacement in it: even the
    // freed second line would not make up the difference.
    const std::size_t taken = h.ed.budget.free_bytes() - 8;
    h.ed.budget.take(taken);
    // The status line is brought up to date after the budget was changed directly, so that mem is
    // a true figure to compare with after the failure.
    h.pass();
    const long mem = read_status(h).mem;
    const std::string long_text(60, 'x');
    replace(h, "c\n", long_text);
    EXPECT_EQ(h.message(), no_memory);
    EXPECT_EQ(buffer_lines(h.ed), (lines{"abc", "def"}));
    // An equal figure shows that the undone join gave back what it took, besides restoring the
    // text.
    EXPECT_EQ(read_status(h).mem, mem);
    EXPECT_FALSE(h.ed.cur_buffer()->modified()) << "nothing was changed";
    h.ed.budget.give(taken);
    // F6 passes over a match under the cursor, so the search restarts at the top, before the "c".
    // It uses the texts remembered from the failed attempt, which now has the memory it needs.
    h.keys({key::ctrl_home, key::f6});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"ab" + long_text + "def"}));
}

}  // namespace
}  // namespace mivo::testing
