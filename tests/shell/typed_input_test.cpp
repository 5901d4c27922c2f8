// Text and keys that share a key code: what the terminal sent as text is
// inserted, the key runs its command. a-umlaut, o-umlaut, u-umlaut and A-ring
// (CP437 132, 148, 129, 143) have the codes of Ctrl-PgUp, Alt-T, Alt-0 and
// Shift-Tab.
#include <gtest/gtest.h>

#include <memory>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

const std::string umlauts = "\x84\x94\x81\x8F";

// Sixty numbered lines, the cursor on line 31 (a half page up would move it).
void start_in_the_middle(editor_harness& h) {
    h.ed.utf8_text = false;  // the umlauts are code page 437's
    start_with(h, numbered_lines(60));
    press(h, key::down, 30);
    ASSERT_EQ(read_status(h).line_no, 31);
}

TEST(TypedInput, CharactersWithTheCodesOfBoundKeysAreInsertedAndRunNothing) {
    editor_harness h;
    start_in_the_middle(h);
    h.type(umlauts);
    EXPECT_EQ(read_status(h).line_no, 31) << "Ctrl-PgUp did not run";
    EXPECT_EQ(read_status(h).column, 5);
    const int row = cursor_spot(h).row;
    EXPECT_EQ(h.trimmed(row), umlauts + "line 31");
    EXPECT_EQ(h.message(), " Press F1 for Help") << "no ASCII table, no macro";
    EXPECT_EQ(buffer_lines(h.ed)[30], umlauts + "line 31");
    h.type("x");
    EXPECT_EQ(h.trimmed(row), umlauts + "xline 31") << "no pop-up took the next character";
}

TEST(TypedInput, KeysWithThoseCodesStillRunTheirCommands) {
    editor_harness h;
    start_in_the_middle(h);
    h.keys({key::ctrl_pgup});
    EXPECT_LT(read_status(h).line_no, 31) << "half a page up";
    h.keys({key::alt_t});
    EXPECT_NE(h.row(0).find("[ ASCII Table ]"), std::string::npos);
    h.keys({key::esc, key::alt_0});
    EXPECT_EQ(h.message(), " Macro NOT Defined") << "Alt-0 plays register 0";
    EXPECT_EQ(buffer_lines(h.ed), numbered_lines(60)) << "no key was typed as text";
    EXPECT_FALSE(h.ed.cur_buffer()->modified());
}

// A macro keeps codes only: typed text records as its code and plays back as
// the key of that code.
TEST(TypedInput, AMacroRecordsTheCodeAndPlaysItBackAsTheKey) {
    editor_harness h;
    start_in_the_middle(h);
    h.keys({key::alt_m, 'D', '0'});
    h.type("\x84");
    h.keys({key::alt_m});
    EXPECT_EQ(h.trimmed(cursor_spot(h).row), "\x84line 31");
    EXPECT_EQ(h.ed.macro_reg[0].get()[0], 132);
    EXPECT_EQ(h.ed.macro_reg[0].get()[1], 0);
    h.keys({key::alt_0});
    EXPECT_LT(read_status(h).line_no, 31) << "Ctrl-PgUp ran";
    EXPECT_EQ(buffer_lines(h.ed)[30], "\x84line 31") << "nothing more was typed";
}

// In code page 437 the glyphs of the control codes (the smiling face 1, the
// bullet 7, the arrow 26, the house 127) and characters the code page lacks
// are no text: typing one inserts nothing and says so. The verbatim key still
// inserts any code.
TEST(TypedInput, CodePageTextTakesNoCharacterThatWouldBeAControlByte) {
    struct typed_case {
        const char* typed;  // as the terminal sends it
        std::string line;   // after typing it at the start of "line"
        const char* message;
    };
    const char* const refused = " Not Inserted - Code Page 437 Text Has No Such Character";
    const typed_case cases[] = {
        {"\xe2\x86\x92", "line", refused},      // the arrow, 26
        {"\xe2\x98\xba", "line", refused},      // the smiling face, 1
        {"\xe2\x80\xa2", "line", refused},      // the bullet, 7
        {"\xe2\x8c\x82", "line", refused},      // the house, 127
        {"\xe2\x82\xac", "line", refused},      // the euro: not in the code page
        {"\xc3\xa9", "\x82line", " Press F1 for Help"},  // e-acute, 130
        {"\xe2\x95\x90", "\xcdline", " Press F1 for Help"},  // a double line, 205
    };
    for (const typed_case& c : cases) {
        editor_harness h;
        h.ed.utf8_text = false;
        start_with(h, {"line"});
        h.type(c.typed);
        EXPECT_EQ(buffer_lines(h.ed)[0], c.line) << c.typed;
        EXPECT_EQ(h.message(), c.message) << c.typed;
        EXPECT_EQ(h.ed.cur_buffer()->modified(), c.line != "line") << c.typed;
    }
    editor_harness h;
    h.ed.utf8_text = false;
    start_with(h, {"line"});
    h.keys({key::alt_v, key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed)[0], "\x1aline") << "Alt-V Ctrl-Z types the code on purpose";
}

// The arrow's code is Ctrl-Z's (undo): a macro does not keep it.
TEST(TypedInput, AMacroKeepsNoCharacterWhoseCodeIsAControlCode) {
    for (const bool utf8 : {false, true}) {
        editor_harness h;
        h.ed.utf8_text = utf8;
        start_with(h, {"line"});
        h.type("ab");
        h.keys({key::alt_m, 'D', '0'});
        h.type("\xe2\x86\x92" "c");
        h.keys({key::alt_m});
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.ed.macro_reg[0].get())), "c")
            << (utf8 ? "UTF-8" : "code page 437");
        h.keys({key::alt_0});
        EXPECT_EQ(buffer_lines(h.ed)[0], utf8 ? "ab\xe2\x86\x92" "ccline" : "abccline")
            << "the playback undid nothing";
    }
}

TEST(TypedInput, VerbatimTakesAKeyAsItsCode) {
    editor_harness h;
    start_with(h, {"line"});
    h.keys({key::alt_v, key::ctrl_pgup});
    EXPECT_EQ(h.trimmed(0), "\x84line") << "Ctrl-PgUp's code, typed";
}

}  // namespace
}  // namespace mivo::testing
