// Defining keyboard macros with Alt-M, playing them with Alt-0 .. Alt-9, and
// the listing of the macro menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/macro_support.h"
#include "support/cursor_readout.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;

const std::string recording = " Macro Definition in Progress -|- ALT M to End";
const std::string defined = " Macro Defined -|- OK";
const std::string not_defined = " Macro NOT Defined";
const std::string help_hint = " Press F1 for Help";

TEST(Macro, DefinitionRecordsTheKeysBetweenTheMenuAndAltMAndPlaysThemBack) {
    editor_harness h;
    start_with(h, {"end"});
    h.keys({key::alt_m});
    EXPECT_EQ(h.message(), " (D)efine Macro. (L)oad, (S)ave or (P)rint Macro Set");
    h.keys({'d'});
    EXPECT_EQ(h.message(), " Define Macro Register (0-9)");
    h.keys({'4'});
    EXPECT_EQ(h.message(), recording);
    h.type("ab");
    h.keys({key::enter});
    EXPECT_EQ(h.message(), recording) << "after every key of the definition";
    h.keys({key::alt_m});
    EXPECT_EQ(h.message(), defined);
    EXPECT_EQ(macro_keys(h, 4), "ab\r") << "neither the menu's keys nor the Alt-M";
    h.keys({alt_digit(4)});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"ab", "ab", "end"}));
    EXPECT_EQ(h.message(), help_hint) << "the playback is over";
    h.type("z");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"ab", "ab", "zend"})) << "the keyboard has the editor again";
}

TEST(Macro, MenuKeysOutsideTheChoicesEndTheMenu) {
    editor_harness h;
    start_with(h, {""});
    for (const int answer : {int{'x'}, key::esc, alt_digit(1)}) {
        h.keys({key::alt_m, answer});
        EXPECT_EQ(h.message(), help_hint);
    }
    h.keys({key::alt_m, 'D', alt_digit(1)});  // an Alt-digit is not a digit
    EXPECT_EQ(h.message(), help_hint);
    EXPECT_FALSE(h.ed.macro_recording);
    EXPECT_EQ(buffer_lines(h.ed), (lines{""}));
}

TEST(Macro, APlaybackRunsPromptsAndMenusAndAKeyPressedStopsIt) {
    editor_harness h;
    start_with(h, {"one two", "three"});
    define_macro(h, 0);
    h.keys({key::alt_g});  // go to line: a prompt
    h.type("2\r");
    h.keys({key::alt_d});  // the delete menu: L deletes the line
    h.type("L");
    h.keys({key::alt_m});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"one two"}));
    fill_buffer(h.ed, {"a", "b", "c"});
    h.pass();
    h.keys({key::alt_0});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"a", "c"}));
    // A key waiting when the playback would take its next key stops it and is
    // carried out itself.
    h.keys({key::alt_0, key::down});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"a", "c"}));
    EXPECT_EQ(read_status(h).line_no, 2) << "Down moved the cursor";
    EXPECT_EQ(h.message(), help_hint);
}

TEST(Macro, AnAbsentRegisterShowsNotDefinedAndEndsADefinitionWithoutDefined) {
    editor_harness h;
    start_with(h, {""});
    h.keys({alt_digit(7)});
    EXPECT_EQ(h.message(), not_defined);
    define_macro(h, 1);
    h.type("a");
    h.keys({alt_digit(5)});
    EXPECT_EQ(h.message(), not_defined);
    EXPECT_FALSE(h.ed.macro_recording);
    h.type("b");
    EXPECT_EQ(macro_keys(h, 1), "a\xfc") << "the keys so far and the Alt-5";
    EXPECT_EQ(buffer_lines(h.ed), (lines{"ab"}));
}

TEST(Macro, PlayingAnotherRegisterInADefinitionRecordsTheAltDigitAndNotThePlayedKeys) {
    editor_harness h;
    start_with(h, {""});
    define_macro(h, 2);
    h.type("xy");
    h.keys({key::alt_m});
    define_macro(h, 1);
    h.type("a");
    h.keys({alt_digit(2)});
    h.keys({key::alt_m});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"xyaxy"}));
    EXPECT_EQ(macro_keys(h, 1), "a\xf9");
    EXPECT_EQ(macro_keys(h, 2), "xy");
    EXPECT_EQ(h.message(), defined);
}

TEST(Macro, AltMAsTheFirstKeyLeavesAnEmptyRegisterThatPlaysNothing) {
    editor_harness h;
    start_with(h, {"text"});
    define_macro(h, 3);
    h.keys({key::alt_m});
    EXPECT_EQ(macro_keys(h, 3), "");
    h.keys({alt_digit(3)});
    EXPECT_EQ(h.message(), help_hint);
    h.type("z");
    EXPECT_EQ(buffer_lines(h.ed), (lines{"ztext"}));
}

// "ab" and Enter, over and over: a definition's keys without a long line.
void type_keys(editor_harness& h, int count) {
    for (int i = 0; i < count; ++i) {
        const int code = "ab\r"[i % 3];
        if (code == '\r')
            h.pc.push_code(code);
        else
            h.pc.push_typed(static_cast<std::uint8_t>(code));
    }
    h.run();
}

std::string ab_keys(int count) {
    std::string keys;
    for (int i = 0; i < count; ++i) keys += "ab\r"[i % 3];
    return keys;
}

TEST(Macro, AFullRegisterEndsTheDefinitionWith509Keys) {
    editor_harness h;
    start_with(h, {""});
    define_macro(h, 6);
    type_keys(h, 510);
    EXPECT_EQ(h.message(), recording);
    h.type("z");  // ends the definition as Alt-M would, and is lost
    EXPECT_EQ(h.message(), defined);
    EXPECT_FALSE(h.ed.macro_recording);
    EXPECT_EQ(macro_keys(h, 6), ab_keys(509));
    EXPECT_EQ(buffer_lines(h.ed).size(), 171u);
    EXPECT_EQ(buffer_lines(h.ed).back(), "") << "no z";
}

// In a dialog a full register ends the definition too, and the dialog gets
// its key: the keyboard is never taken by Alt-Ms that nothing there ends.
TEST(Macro, AFullRegisterInAPromptEndsTheDefinitionAndThePromptGetsItsKeys) {
    editor_harness h;
    start_with(h, {""});
    define_macro(h, 6);
    type_keys(h, 509);
    h.keys({key::alt_g});  // the 510th key opens the go-to-line prompt
    h.type("2\r");
    EXPECT_EQ(read_status(h).line_no, 2);
    EXPECT_FALSE(h.ed.macro_recording);
    EXPECT_EQ(macro_keys(h, 6), ab_keys(509)) << "the Alt-G is dropped as an Alt-M would be";
}

// A played Alt-M ends the definition in progress without touching the
// register being played, and the playback goes on.
class MacroFile : public file_test {};

TEST_F(MacroFile, APlayedAltMEndsTheDefinitionAndThePlaybackGoesOn) {
    write("m.mac", std::string("MIVO.MAC") + '\0' + '\0' + "x\xb2y" + std::string(8, '\0'));
    editor_harness h;
    start_with(h, {""});
    load_macro_file(h, path("m.mac"));
    define_macro(h, 1);
    h.type("a");
    h.keys({alt_digit(2)});
    EXPECT_FALSE(h.ed.macro_recording);
    EXPECT_EQ(buffer_lines(h.ed), (lines{"axy"}));
    EXPECT_EQ(macro_keys(h, 2), "x\xb2y");
    EXPECT_EQ(macro_keys(h, 1), "a\xf9");
}

TEST_F(MacroFile, APlaybackTakesAt510Keys) {
    write("m.mac", "MIVO.MAC" + ab_keys(511) + std::string(10, '\0'));
    editor_harness h;
    start_with(h, {""});
    load_macro_file(h, path("m.mac"));
    h.keys({alt_digit(0)});
    EXPECT_EQ(buffer_lines(h.ed).size(), 171u) << "170 Enters";
    EXPECT_EQ(buffer_lines(h.ed).back(), "") << "the 511th key, a, was not played";
}

// A register that plays itself, directly or through another, stops after
// 510 keys counted over the whole playback, and says why.
TEST_F(MacroFile, AMacroThatPlaysItselfStopsAfter510KeysInAll) {
    const std::string alt_1(1, static_cast<char>(alt_digit(1))), alt_2(1, static_cast<char>(alt_digit(2)));
    struct chain {
        const char* what;
        std::string first, second;
        std::size_t xs;
    };
    const chain chains[] = {
        {"itself", "x" + alt_1, "", 255},
        {"through another", "x" + alt_2, "y" + alt_1, 128},
    };
    for (const chain& c : chains) {
        SCOPED_TRACE(c.what);
        write("m.mac", "MIVO.MAC" + std::string(1, '\0') + c.first + '\0' + c.second + std::string(9, '\0'));
        editor_harness h;
        start_with(h, {""});
        load_macro_file(h, path("m.mac"));
        h.keys({alt_digit(1)});
        EXPECT_FALSE(h.ed.macro_playing);
        EXPECT_EQ(h.message(), " Macro Stopped After 510 Keys - It Plays Itself or Another");
        const std::string line = buffer_lines(h.ed).at(0);
        EXPECT_EQ(std::count(line.begin(), line.end(), 'x'), static_cast<long>(c.xs));
        h.type("z");
        EXPECT_EQ(buffer_lines(h.ed).at(0).back(), 'z') << "the keyboard has the editor again";
    }
}

// The listing is standard output on the console: key bytes act as a
// console makes them act or show as their glyphs.
TEST_F(MacroFile, PrintListsEveryRegisterOnTheWholeScreenAndReturns) {
    write("m.mac", std::string("MIVO.MAC") + '\0' + "ab\b\x1b\xc8" + '\0' + "xy\rQ" +
                       std::string(8, '\0'));
    editor_harness h;
    start_with(h, {"kept"});
    load_macro_file(h, path("m.mac"));
    h.keys({key::alt_m, 'P'});
    EXPECT_EQ(h.trimmed(0), "** Mivo Macro Definitions **");
    EXPECT_EQ(h.trimmed(1), "Macro # 0 ==> Macro NOT Defined");
    EXPECT_EQ(h.trimmed(2), "Macro # 1 ==> a\x1b\xc8") << "Backspace went back over b";
    EXPECT_EQ(h.trimmed(3), "Qacro # 2 ==> xy") << "Enter went back to the start of the row";
    EXPECT_EQ(h.trimmed(10), "Macro # 9 ==> Macro NOT Defined");
    EXPECT_EQ(h.trimmed(12), "Press Any Key to Return :");
    EXPECT_EQ(cursor_spot(h), (screen_spot{12, 25}));
    h.keys({'q'});
    EXPECT_EQ(h.trimmed(0), "kept");
    EXPECT_EQ(h.message(), help_hint);
    EXPECT_EQ(buffer_lines(h.ed), (lines{"kept"})) << "the key ended the listing only";
}

}  // namespace
}  // namespace mivo::testing
