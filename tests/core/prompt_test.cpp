/*
 * Checks how a prompt on the message row edits its answer and what it gives back: the text up to
 * the cursor on Enter, nothing on Esc. Most tests call prompt_line directly on a started editor,
 * with the keys queued beforehand because the call reads them until it has an answer. If they run
 * out first, script_end is thrown, and tests that want to look at an open prompt catch it and then
 * read the screen. Others open the prompt or message through an editor command and go by what the
 * rows show.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/keyboard.h"
#include "core/prompt.h"
#include "file/file_record.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

// Opens a prompt from inside the editor, answering it with the queued keys.
struct prompt_run {
    // Tells Esc from a prompt still open, since answer is empty in both cases.
    bool done = false;
    std::optional<std::string> answer;
};

prompt_run ask(editor_harness& h, std::string default_answer, std::initializer_list<int> keys,
               int maxlen = 61, bool digits_only = false) {
    h.start({"x"});
    for (int code : keys) h.pc.push_code(code);
    prompt_run run;
    try {
        run.answer =
            prompt_line(h.ed, 18, maxlen, digits_only, std::move(default_answer), msg::text_to_search);
        // Reached only when prompt_line returns; script_end skips it when the keys run out.
        run.done = true;
    } catch (const script_end&) {
    }
    return run;
}

TEST(Prompt, ShowsMessageAndDefaultAnswerThenEditsIt) {
    editor_harness h;
    auto run = ask(h, "hello", {key::end});
    EXPECT_FALSE(run.done) << "still waiting";
    EXPECT_EQ(h.message_row().substr(0, 23), " Text to Search : hello");
    EXPECT_EQ(h.at(23, 18).attr, 0x1E);
    // The address is row times 80 plus column. The answer starts in column 18 and "hello" has 5
    // characters, so the cursor after End is in column 23.
    EXPECT_EQ(h.pc.cursor_address(), 23 * 80 + 23);
}

struct answer_case {
    const char* name;
    const char* start;
    std::vector<int> keys;
    std::optional<std::string> answer;  // nothing: read as Esc
};

void PrintTo(const answer_case& c, std::ostream* out) { *out << c.name; }

class PromptAnswers : public ::testing::TestWithParam<answer_case> {};

TEST_P(PromptAnswers, GiveTheExpectedAnswer) {
    editor_harness h;
    h.start({"x"});
    const answer_case& c = GetParam();
    for (int code : c.keys) h.pc.push_code(code);
    EXPECT_EQ(prompt_line(h.ed, 18, 61, false, c.start, msg::text_to_search), c.answer);
}

// A prompt starts in overwrite mode with the cursor at the start, and Enter drops everything right
// of the cursor; that is why many cases press End first. In "backspace_and_del" the two Rights put
// the cursor between b and c of "abcd", Backspace takes the b and Del the c, which leaves "ad". In
// "typing_at_end_inserts" the c typed at the end switches to insert mode, so the X goes in before
// it.
INSTANTIATE_TEST_SUITE_P(
    Keys, PromptAnswers,
    ::testing::Values(
        answer_case{"enter_at_once_empties", "old", {key::enter}, ""},
        answer_case{"end_enter_keeps", "old", {key::end, key::enter}, "old"},
        answer_case{"overwrite_cuts_at_cursor", "longer text", {'a', 'b', key::enter}, "ab"},
        answer_case{"typing_at_end_inserts", "ab", {key::end, 'c', key::left, 'X', key::end, key::enter},
                    "abXc"},
        answer_case{"enter_cuts_at_cursor", "ab", {key::end, 'c', key::left, 'X', key::enter}, "abX"},
        answer_case{"ins_toggles_insert", "abc", {key::ins, 'X', key::end, key::enter}, "Xabc"},
        answer_case{"backspace_and_del", "abcd", {key::right, key::right, key::backspace, key::del,
                                                  key::end, key::enter}, "ad"},
        answer_case{"backspace_at_start_does_nothing", "ab", {key::backspace, key::end, key::enter},
                    "ab"},
        answer_case{"extended_keys_ignored", "ab", {key::f5, key::alt_x, key::end, key::enter}, "ab"},
        answer_case{"esc_gives_nothing", "ab", {'z', key::esc}, std::nullopt},
        answer_case{"ctrl_a_first_reads_as_esc", "ab", {1, 'x', key::enter}, std::nullopt},
        answer_case{"ctrl_a_later_is_a_character", "ab", {key::end, 1, key::enter}, "ab\x01"},
        answer_case{"home_goes_to_start", "ab", {key::end, key::home, 'Z', key::end, key::enter},
                    "Zb"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Prompt, EscGivesNothingAndEnterAtOnceAnEmptyAnswer) {
    editor_harness h;
    const prompt_run escaped = ask(h, "x", {key::esc});
    // Without this an empty answer could also mean that the keys ran out.
    EXPECT_TRUE(escaped.done);
    EXPECT_EQ(escaped.answer, std::nullopt);
    editor_harness h2;
    EXPECT_EQ(ask(h2, "x", {key::enter}).answer, "");
}

TEST(Prompt, FullAnswerRefusesEvenOverwriting) {
    editor_harness h;
    // The answer already has the 7 characters allowed, so the 9 is refused over the 1 at the
    // start, where it would add no length, just as the 8 is at the end.
    auto run = ask(h, "1234567", {key::home, '9', key::end, '8', key::enter}, 7, true);
    EXPECT_EQ(run.answer, "1234567");
}

TEST(Prompt, DigitsOnlyRefusesOtherKeys) {
    editor_harness h;
    // The a and the space are passed over without ending the prompt, and the digits after them
    // still count.
    auto run = ask(h, "", {'1', 'a', '2', ' ', '3', key::enter}, 7, true);
    EXPECT_EQ(run.answer, "123");
}

// Each byte as a character the terminal sent as text (the code page 437
// character of that byte), then Enter.
std::string typed_answer(std::string_view typed, bool digits_only = false) {
    editor_harness h;
    h.ed.utf8_text = false;
    h.start({"x"});
    // Goes in as typed text, where push_code would make the same number a key. The loop variable
    // is unsigned so that bytes above 127 do not turn negative.
    for (unsigned char c : typed) h.pc.push_typed(c);
    h.pc.push_code(key::enter);
    // Turns Esc into visible text, so that it cannot be mistaken for an empty answer in a
    // comparison.
    return prompt_line(h.ed, 18, 61, digits_only, "", msg::text_to_search).value_or("(Esc)");
}

TEST(Prompt, TypedCharactersAreTextWhateverTheirCode) {
    EXPECT_EQ(typed_answer("a\xCB"), "a\xCB") << "203 typed is a character, not Left";
    // The literals are split before the e, a hex digit that the escape would otherwise take in.
    EXPECT_EQ(typed_answer("Gr\x81\xE1" "e"), "Gr\x81\xE1" "e") << "the codes of Alt-0 and Ctrl-F4";
    EXPECT_EQ(typed_answer("\x08\x1B\x0D\xD2"), "\x08\x1B\x0D\xD2")
        << "glyphs with the codes of Backspace, Esc, Enter and Ins";
    EXPECT_EQ(typed_answer("1\x84" "2a\xB2", true), "12") << "digits only";
}

TEST(Prompt, CursorShapeFollowsThePromptsInsertFlagThenTheEditors) {
    editor_harness h;
    // With no keys the prompt stays open, so the shape read next is the prompt's own and not the
    // editor's.
    ask(h, "ab", {});
    EXPECT_EQ(h.pc.shape(), h.ed.cursor_normal) << "every prompt starts in overwrite mode";
    editor_harness h2;
    ask(h2, "ab", {key::end, 'c'});
    EXPECT_EQ(h2.pc.shape(), h2.ed.cursor_insert) << "typing at the end switches to insert";
    editor_harness h3;
    // Here the prompt is finished, so the shape has to be the editor's again.
    ask(h3, "ab", {key::enter});
    EXPECT_EQ(h3.pc.shape(), h3.ed.cursor_insert) << "the editor's own shape comes back";
}

TEST(Prompt, LongAnswerRunsOntoTheNextRow) {
    editor_harness h;
    h.start({"x"});
    std::string answer(62, 'w');
    // The answer is 65 characters, within the limit of 66. From column 21 the row has 59 cells, so
    // 3 of the 62 w's and then "END" run on to row 24.
    answer += "END";
    try {
        prompt_line(h.ed, 21, 66, false, answer, msg::dos_command);
    } catch (const script_end&) {
    }
    EXPECT_EQ(h.message_row().substr(0, 20), " Enter DOS Command :");
    EXPECT_EQ(h.row(24).substr(0, 6), "wwwEND");
}

// A file name may be as long as the system allows: its field (here Alt-F3's,
// from column 17) scrolls to keep the cursor between its column and the
// row's end, and nothing is written past the row.
TEST(Prompt, ANameLongerThanTheRowScrollsItsField) {
    const std::string name = std::string(100, 'd') + "/" + std::string(98, 'e') + "/notes";
    struct step {
        std::vector<int> keys;
        std::string typed;
        std::string shown;  // the field, columns 17 to 79
        int cursor_col;
    };
    // The steps go on from one another in a single prompt. The field has 63 columns, but with the
    // cursor at the end only 62 characters show, as the last cell is the cursor's. Six Lefts move
    // it from 79 to 73 without scrolling; Home scrolls back to the first 63 characters.
    const step steps[] = {
        {{}, name.substr(0, 62), name.substr(0, 62) + " ", 79},
        {{}, name.substr(62), name.substr(name.size() - 62) + " ", 79},
        {{key::left, key::left, key::left, key::left, key::left, key::left}, "",
         name.substr(name.size() - 62) + " ", 73},
        {{key::home}, "", name.substr(0, 63), 17},
        {{key::right, key::right}, "", name.substr(0, 63), 19},
        {{key::end}, "", name.substr(name.size() - 62) + " ", 79},
    };
    editor_harness h;
    h.start({"x"});
    const std::string status = h.status_row();
    h.keys({key::alt_f3});
    for (const step& s : steps) {
        for (int code : s.keys) h.pc.push_code(code);
        h.type(s.typed);
        SCOPED_TRACE(s.cursor_col);
        EXPECT_EQ(h.message_row().substr(0, 17), " Buffer To Open: ");
        EXPECT_EQ(h.message_row().substr(17), s.shown);
        EXPECT_EQ(h.pc.cursor_address(), 23 * 80 + s.cursor_col);
        EXPECT_EQ(h.status_row(), status) << "nothing runs on into the next row";
    }
    // The last step left the cursor at the end, so Enter cuts nothing off the name.
    h.keys({key::enter});
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, name) << "the whole name";
}

TEST(ShowMessage, BlanksTheRestOfTheRow) {
    editor_harness h;
    h.start({"x"});
    // This message is 32 characters long and the next one 19, so without blanking its tail would
    // still show from column 19 on.
    h.keys({key::ctrl_d});
    EXPECT_EQ(h.trimmed(23), " Search Direction Toggled -|- UP");
    h.keys({key::home});
    EXPECT_EQ(h.message_row(), " Press F1 for Help " + std::string(61, ' '));
    for (int c = 0; c < 80; ++c) EXPECT_EQ(h.at(23, c).attr, 0x1E);
}

}  // namespace
}  // namespace mivo::testing
