// Ctrl-R: every match in the buffer replaced at once, as one undo step.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;

const std::string not_found = " ******  Not Found *****";
const std::string no_memory = " Sorry...Not Enough MEMORY To Do That";

// Runs one whole replacement from key to answer: Ctrl-R opens the search prompt, and the "\r"
// ending each text is the Enter that closes its prompt. Typing takes the place of an answer
// offered from an earlier run, since only the text left of the cursor counts. An empty new_text
// sends just Enter, which means deletion.
void replace_all(editor_harness& h, const std::string& old_text, const std::string& new_text) {
    h.keys({key::ctrl_r});
    h.type(old_text + "\r");
    h.type(new_text + "\r");
}

TEST(ReplaceAll, ReplacesEveryMatchOfTheBufferAsOneUndoStep) {
    editor_harness h;
    const lines text{"strm a; strm b;", "no match", "use(strm);"};
    start_with(h, text);
    h.keys({key::ctrl_end, key::ctrl_d});  // from the last line, searching up: all the same
    h.keys({key::ctrl_r});
    EXPECT_EQ(h.message(), " Text to Search :");
    h.type("strm\r");
    EXPECT_EQ(h.message(), " Replace With :");
    h.type("my_strm\r");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"my_strm a; my_strm b;", "no match", "use(my_strm);"}))
        << "a replacement is never matched again";
    EXPECT_EQ(h.message(), " 3 Replacements Made");
    const status_figures at = read_status(h);
    EXPECT_EQ(at.line_no, 3) << "on the last replacement";
    EXPECT_EQ(at.column, 5);
    EXPECT_TRUE(h.ed.cur_buffer()->modified());

    h.keys({key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), text) << "one step takes it all back";
    h.keys({key::ctrl_y});
    EXPECT_EQ(buffer_lines(h.ed)[2], "use(my_strm);");

    h.keys({key::ctrl_r});
    EXPECT_EQ(h.row(23).substr(18, 4), "strm") << "the last answers are offered";
    // The cursor starts at the beginning of the offered text, so Enter alone would give an empty
    // answer. End moves it behind "strm" and the whole offer is taken.
    h.keys({key::end, key::enter});  // the text left of the cursor is the answer
    EXPECT_EQ(h.row(23).substr(18, 7), "my_strm");
    h.keys({key::esc});
}

// One run on a fresh buffer: the starting lines, both answers and the case setting, then the lines
// and the message expected. The field what only labels a failure.
struct replace_case {
    const char* what;
    lines text;
    std::string old_text, new_text;
    bool ignore_case;
    lines replaced;
    std::string message;
};

TEST(ReplaceAll, MatchesAsTheSearchFindsThem) {
    // In the first row "aaaaa" matches at indexes 0 and 2 and leaves one "a" over, giving "bba";
    // "aa" adds the third replacement. In the newline rows a match that takes a line's newline
    // pulls the next line up, but the last line has none to pull up: its match still counts and is
    // replaced, while the line keeps its end.
    const replace_case cases[] = {
        {"left to right, never overlapping", {"aaaaa", "aa"}, "aa", "b", false, {"bba", "b"},
         " 3 Replacements Made"},
        {"case kept", {"Cat cat CAT"}, "cat", "dog", false, {"Cat dog CAT"}, " 1 Replacement Made"},
        {"case ignored", {"Cat cat CAT"}, "cat", "dog", true, {"dog dog dog"},
         " 3 Replacements Made"},
        {"an empty replacement deletes", {"a--b--", "--"}, "--", "", false, {"ab", ""},
         " 3 Replacements Made"},
        {"nothing to replace", {"abc"}, "x", "y", false, {"abc"}, not_found},
        {"a match with the newline joins lines", {"ab", "cb", "d"}, "b\n", "X", false, {"aXcXd"},
         " 2 Replacements Made"},
        {"every newline, the buffer's last before it", {"a", "b", "c"}, "\n", ", ", false,
         {"a, b, c, "}, " 3 Replacements Made"},
        {"the last newline keeps its place", {"ab", "xb"}, "b\n", "!", false, {"a!x!"},
         " 2 Replacements Made"},
    };
    for (const replace_case& c : cases) {
        // A new editor for each row keeps the case setting and the remembered answers from leaking
        // into the next one.
        editor_harness h;
        start_with(h, c.text);
        if (c.ignore_case) h.keys({key::ctrl_s});
        replace_all(h, c.old_text, c.new_text);
        EXPECT_EQ(buffer_lines(h.ed), c.replaced) << c.what;
        EXPECT_EQ(h.message(), c.message) << c.what;
        // The message doubles as the expected modified flag: only the row that finds nothing must
        // leave the buffer unmodified.
        EXPECT_EQ(h.ed.cur_buffer()->modified(), c.message != not_found) << c.what;
    }
}

TEST(ReplaceAll, EscInEitherPromptReplacesNothing) {
    editor_harness h;
    start_with(h, {"one two"});
    h.keys({key::ctrl_r, key::esc});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    h.keys({key::ctrl_r});
    h.type("one\r");
    h.keys({key::esc});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"one two"}));
    // Esc in the second prompt comes after the search text was accepted, so "one" is kept for
    // later searches and only the replacement is dropped.
    EXPECT_TRUE(h.ed.replace_text.empty()) << "as F5 empties it";
    EXPECT_EQ(h.ed.search_text, "one");
}

// No replacement is refused for the length of its line.
TEST(ReplaceAll, ALineOfAnyLengthTakesEveryReplacement) {
    editor_harness h;
    const std::string dashes(70000, '-');
    start_with(h, {"ab", dashes + "ab ab", "ab ab"});
    // The new text contains the old one, so a scan that went back over its own output would count
    // more than the five matches, 1 + 2 + 2. The 70000 dashes put the middle line's matches beyond
    // what a 16-bit index reaches.
    replace_all(h, "ab", "abc");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"abc", dashes + "abc abc", "abc abc"}));
    EXPECT_EQ(h.message(), " 5 Replacements Made");
}

TEST(ReplaceAll, AKeyStopsALongRunAndWhatWasMadeIsOneStep) {
    editor_harness h;
    const lines text(5000, "x = x + 1;");
    start_with(h, text);
    // Everything is queued before run(), so the "q" is already waiting when the replacing starts.
    // Sent after the run, it could not interrupt it.
    h.pc.push_code(key::ctrl_r);
    h.pc.push_text("x\ry\r");
    h.pc.push_text("q");  // typed ahead: waiting while the run goes on
    h.run();
    const std::string message = h.message();
    EXPECT_TRUE(message.ends_with("Replacements Made - Stopped by a Key")) << message;
    const long made = std::strtol(message.c_str(), nullptr, 10);
    EXPECT_GT(made, 0);
    // Two matches on each of 5000 lines make 10000 in all; a smaller count proves that the run
    // ended early.
    EXPECT_LT(made, 10000);
    const lines now = buffer_lines(h.ed);
    EXPECT_EQ(now[0], "y = y + 1;");
    EXPECT_EQ(now.back(), "x = x + 1;");
    // A line left half done, such as "y = x + 1;", would not be counted here, and neither would
    // one that the "q" had been typed into. Either would break the equality.
    EXPECT_EQ(std::count(now.begin(), now.end(), "y = y + 1;") * 2, made) << "whole lines";
    EXPECT_EQ(read_status(h).line_no, made / 2) << "on the last replacement, the key used up";
    h.keys({key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), text);
}

// Without memory for a longer room the run stops there: the lines before
// are replaced, the line it stopped on and those after are untouched.
TEST(ReplaceAll, MemoryRunningShortStopsTheRunWithNothingHalfDone) {
    editor_harness h;
    start_with(h, {"a-", "a----", "a-"});  // rooms of 8: the second has no space to spare
    // With the budget used up, a line can grow only inside the room it already has. "a-" becomes
    // "xyz-", four characters, and fits; "a----" would need seven and has to ask for a longer
    // room.
    h.ed.budget.take(h.ed.budget.free_bytes());
    replace_all(h, "a", "xyz");
    EXPECT_EQ(h.message(), no_memory);
    // The third line would have fitted its room just as the first did, yet it stays as it was: the
    // run ends at the first failure and does not skip ahead.
    EXPECT_EQ(buffer_lines(h.ed), (lines{"xyz-", "a----", "a-"}));
    EXPECT_EQ(read_status(h).line_no, 1);
}

}  // namespace
}  // namespace mivo::testing
