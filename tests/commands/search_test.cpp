// Alt-S and Alt-A: what the user sees of a search — the prompt, the
// messages, where the cursor and the view land.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

const std::string found = " ******  Found ******";
const std::string not_found = " ******  Not Found *****";

// Alt-S opens the prompt, and the "\r" is the Enter that starts the search from the cursor.
// Repeating it with Alt-A reuses the same text without asking.
void search_for(editor_harness& h, const std::string& text) {
    h.keys({key::alt_s});
    h.type(text + "\r");
}

// Forty numbered lines with the text put on some of them.
std::vector<std::string> lines_with(std::initializer_list<std::pair<int, std::string>> placed) {
    std::vector<std::string> lines = numbered_lines(40);
    // The placed numbers are line numbers counted from 1, as the status line shows them, and must
    // lie within 1 to 40. A placed text takes the whole line.
    for (const auto& [no, text] : placed) lines[no - 1] = text;
    return lines;
}

TEST(Search, FindsTheNextMatchAndShowsItInTheMiddleOfTheWindow) {
    editor_harness h;
    start_with(h, lines_with({{3, "a\tneedle"}, {30, "needle here"}}));
    h.keys({key::alt_s});
    EXPECT_EQ(h.message(), " Text to Search :");
    EXPECT_EQ(cursor_spot(h), (screen_spot{23, 18}));
    h.type("needle\r");
    EXPECT_EQ(h.message(), found);
    EXPECT_EQ(read_status(h).line_no, 3);
    EXPECT_EQ(cursor_spot(h), (screen_spot{2, 3})) << "the view cannot start above line 1";
    // The status column follows the screen and not the index: "needle" is at index 2, but the tab
    // carries it to screen column 3, counted from 0, which reads as column 4.
    EXPECT_EQ(read_status(h).column, 4) << "after the tab";
    EXPECT_EQ(h.trimmed(0), "line 1");

    h.keys({key::alt_a});
    EXPECT_EQ(h.message(), found);
    EXPECT_EQ(read_status(h).line_no, 30);
    EXPECT_EQ(cursor_spot(h), (screen_spot{11, 0}));
    EXPECT_EQ(h.trimmed(11), "needle here");
    EXPECT_EQ(h.trimmed(0), "line 19");

    h.keys({key::alt_a});
    EXPECT_EQ(h.message(), not_found) << "no wrapping round to the top";
    // A failed search has to leave the cursor and the view where they were.
    EXPECT_EQ(read_status(h).line_no, 30);
    EXPECT_EQ(cursor_spot(h), (screen_spot{11, 0}));
}

TEST(Search, FindsTextTypedWithTheCodesOfExtendedKeys) {
    editor_harness h;
    // With UTF-8 off each byte is one character. The codes above 127 are then found byte for byte,
    // and the column below counts bytes: twelve of them precede the \x99, so it stands at column
    // 13.
    h.ed.utf8_text = false;
    // u-umlaut, sharp s, A-ring, O-umlaut
    const std::string greeting = "Gr\x81\xE1" "e, \x8Fse, \x99mer";
    start_with(h, lines_with({{12, "Gre"}, {20, greeting}}));
    search_for(h, "Gr\x81\xE1" "e");
    EXPECT_EQ(h.message(), found);
    EXPECT_EQ(read_status(h).line_no, 20);
    search_for(h, "\x99mer");
    EXPECT_EQ(h.message(), found);
    EXPECT_EQ(read_status(h).column, 13);
}

TEST(Search, SkipsTheMatchUnderTheCursor) {
    editor_harness h;
    // The matches are at indexes 0, 2 and 5. The cursor starts on the first, so the search gives
    // column 3, then column 6, then nothing.
    start_with(h, {"abab ab"});
    search_for(h, "ab");
    EXPECT_EQ(read_status(h).column, 3);
    h.keys({key::alt_a});
    EXPECT_EQ(read_status(h).column, 6);
    h.keys({key::alt_a});
    EXPECT_EQ(h.message(), not_found);
    EXPECT_EQ(read_status(h).column, 6);
}

TEST(Search, UpwardsTakesTheRestOfTheLineFirstThenTheLeftmostMatchAbove) {
    editor_harness h;
    start_with(h, {"x", "ab ab", "line", "ab mid ab"});
    press(h, key::down, 3);
    press(h, key::right, 3);
    h.keys({key::ctrl_d});
    EXPECT_EQ(h.status_row()[49], 'U');
    search_for(h, "ab");
    EXPECT_EQ(read_status(h).line_no, 4);
    EXPECT_EQ(read_status(h).column, 8) << "right of the cursor on its own line";
    h.keys({key::alt_a});
    EXPECT_EQ(read_status(h).line_no, 2) << "the line number of the line holding the match";
    EXPECT_EQ(read_status(h).column, 1) << "the leftmost of two";
    EXPECT_EQ(cursor_spot(h), (screen_spot{1, 0}));
    h.keys({key::alt_a});
    EXPECT_EQ(read_status(h).line_no, 2);
    EXPECT_EQ(read_status(h).column, 4) << "again the rest of the cursor's line first";
    h.keys({key::alt_a});
    EXPECT_EQ(h.message(), not_found);
    EXPECT_EQ(read_status(h).line_no, 2);
}

// One search in a single line: finds tells whether the pattern must match under the given case
// setting.
struct case_fold_case {
    std::string text, pattern;
    bool ignore_case, finds;
};

TEST(Search, IgnoringCaseFoldsOnlyTheLettersAToZ) {
    const case_fold_case cases[] = {
        {"say HELLO", "hello", true, true},
        {"say MiXeD", "mIxEd", true, true},
        {"say HELLO", "hello", false, false},
        {"say \xc1", "\xe1", true, false},  // above 127: not folded
        {"say @[", "`{", true, false},      // differ from letters' cases by 0x20 too
        {"say \xe1", "\xe1", true, true},
    };
    for (const case_fold_case& c : cases) {
        editor_harness h;
        start_with(h, {c.text});
        if (c.ignore_case) h.keys({key::ctrl_s});
        // Setting the text directly lets Alt-A search for it with no prompt in between.
        h.ed.search_text = c.pattern;  // the prompt takes only codes below 128
        h.keys({key::alt_a});
        EXPECT_EQ(h.message(), c.finds ? found : not_found) << c.text << " / " << c.pattern;
        // Each pattern that matches does so right after "say ", at index 4, so a hit reads as
        // column 5. A miss leaves the cursor at column 1.
        EXPECT_EQ(read_status(h).column, c.finds ? 5 : 1) << c.text << " / " << c.pattern;
    }
}

TEST(Search, AMatchNeverSpansTwoLinesButMayEndWithTheNewline) {
    editor_harness h;
    start_with(h, {"abc", "def"});
    // The buffer does hold "c", a line end and "d" in a row, so only the rule that a match stays
    // within its line keeps this from being found.
    search_for(h, "c\nd");  // Ctrl-J types a newline into the prompt
    EXPECT_EQ(h.message(), not_found);
    search_for(h, "c\n");
    EXPECT_EQ(h.message(), found);
    EXPECT_EQ(read_status(h).line_no, 1);
    EXPECT_EQ(read_status(h).column, 3);
    // A lone newline matches each line end once: Alt-A goes on to the next.
    h.keys({key::ctrl_home});
    // The newline counts as the character after "abc", at index 3, which puts the cursor at column
    // 4, behind the last letter. Alt-A then passes over this one, as it does with other matches
    // under the cursor.
    search_for(h, "\n");
    EXPECT_EQ(read_status(h).column, 4);
    h.keys({key::alt_a});
    EXPECT_EQ(h.message(), found);
    EXPECT_EQ(read_status(h).line_no, 2);
    EXPECT_EQ(read_status(h).column, 4);
}

TEST(Search, EscOrAnEmptyAnswerClearsTheSearchText) {
    editor_harness h;
    start_with(h, {"one two", "two"});
    search_for(h, "two");
    EXPECT_EQ(read_status(h).column, 5);
    h.keys({key::alt_s});
    EXPECT_EQ(h.row(23).substr(18, 4), "two ") << "offered again";
    // Esc does more than close the prompt: it also clears the text that was offered, which the
    // Alt-A below depends on.
    h.keys({key::esc});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    h.keys({key::alt_a});
    EXPECT_EQ(h.message(), " Press F1 for Help") << "no search text: nothing happens";
    EXPECT_EQ(read_status(h).column, 5);
    h.keys({key::alt_s});
    EXPECT_EQ(h.row(23).substr(18, 4), "    ");
    h.type("two\r");
    EXPECT_EQ(read_status(h).line_no, 2);
    h.keys({key::alt_s});
    // The old text is offered again, but the cursor stands in front of it, so Enter accepts
    // nothing and the search text is cleared as with Esc.
    h.type("\r");  // at once: an empty answer
    EXPECT_EQ(h.message(), " Press F1 for Help");
    h.keys({key::alt_a});
    EXPECT_EQ(h.message(), " Press F1 for Help");
}

TEST(Search, RemembersTheLineItStartedFrom) {
    editor_harness h;
    start_with(h, lines_with({{30, "needle"}}));
    h.keys({key::alt_g});
    h.type("5\r");
    search_for(h, "needle");
    EXPECT_EQ(read_status(h).line_no, 30);
    h.keys({key::ctrl_g});
    EXPECT_EQ(read_status(h).line_no, 5);
}

TEST(Search, AKeyWaitingDuringTheSearchEndsItAndIsThrownAway) {
    editor_harness h;
    std::vector<std::string> lines = numbered_lines(3000);
    lines[0] = "needle at the start: needle";
    lines[2499] = "needle";
    start_with(h, lines);
    h.ed.search_text = "needle";

    // Both keys are queued before run(), so the "x" is already waiting when the search begins.
    h.pc.push_code(key::alt_a);
    h.pc.push_text("x");
    h.run();
    EXPECT_EQ(h.message(), found) << "the match on the cursor's line stands";
    // The second "needle" of the first line follows 21 characters. It is found although a key is
    // waiting, because the rest of the cursor's line is searched before a waiting key can end the
    // search.
    EXPECT_EQ(read_status(h).column, 22);
    // The first line now has no further match, so the search must go on through the lines below,
    // where the waiting key ends it.
    h.pc.push_code(key::alt_a);
    h.pc.push_text("x");
    h.run();
    EXPECT_EQ(h.message(), not_found) << "ended before line 2500";
    EXPECT_EQ(read_status(h).line_no, 1);
    EXPECT_EQ(buffer_lines(h.ed)[0], lines[0]) << "the key was not typed";
    h.keys({key::alt_a});
    EXPECT_EQ(h.message(), found);
    EXPECT_EQ(read_status(h).line_no, 2500);
}

TEST(Search, TheViewFollowsTheWindowsHeightAndScrollsToAFarColumn) {
    editor_harness h(40);
    std::vector<std::string> lines = numbered_lines(200);
    lines[99] = std::string(50, '-') + "needle";
    lines[149] = std::string(100, '-') + "needle";
    start_with(h, lines);
    search_for(h, "needle");
    EXPECT_EQ(read_status(h).line_no, 100);
    EXPECT_EQ(cursor_spot(h), (screen_spot{18, 50})) << "half of the 37 rows below the first";
    EXPECT_EQ(h.trimmed(0), "line 82");
    h.keys({key::alt_a});
    EXPECT_EQ(read_status(h).line_no, 150);
    EXPECT_EQ(read_status(h).column, 101);
    // The match is at index 100, and a cursor kept at screen column 50 means the text is shifted
    // left by 50.
    EXPECT_EQ(cursor_spot(h), (screen_spot{18, 50})) << "the cursor keeps its column";
    EXPECT_EQ(h.row(18).substr(50, 7), "needle ") << "the text scrolls";
}

}  // namespace
}  // namespace mivo::testing
