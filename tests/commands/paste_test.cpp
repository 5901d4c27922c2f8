// A bracketed paste from the terminal's bytes through the key decoder into
// the buffer: pasted lines keep their own indentation and tabs whatever the
// auto-indent setting, nothing of a paste runs a command, and a dialog takes
// only its characters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

const std::vector<std::string> function = {
    "int sum(const int* v, int n) {",
    "    int total = 0;",
    "\tfor (int i = 0; i < n; ++i)",
    "\t\ttotal += v[i];  // \x84",
    "    return total;",
    "}",
};

// The lines as a terminal pastes them: each ended by `line_end`, the
// a-umlaut as UTF-8.
std::string pasted(const std::vector<std::string>& lines, const std::string& line_end) {
    std::string text = "\x1b[200~";
    for (const std::string& line : lines) {
        for (char c : line) text += c == '\x84' ? std::string("\xc3\xa4") : std::string(1, c);
        text += line_end;
    }
    return text + "\x1b[201~";
}

struct paste_case {
    const char* name;
    const char* line_end;
};

void PrintTo(const paste_case& c, std::ostream* out) { *out << c.name; }

class PastedLines : public ::testing::TestWithParam<paste_case> {};

TEST_P(PastedLines, KeepTheirIndentationAndTabsWithAutoIndentOn) {
    editor_harness h;
    h.ed.utf8_text = false;
    start_with(h, {""});
    ASSERT_TRUE(h.ed.auto_indent);
    h.pc.push_terminal_bytes(pasted(function, GetParam().line_end));
    h.run();
    std::vector<std::string> want = function;
    want.push_back("");  // the empty line the paste went into, after its last line end
    EXPECT_EQ(buffer_lines(h.ed), want);
    EXPECT_TRUE(h.ed.auto_indent) << "auto-indent is back on after the paste";
    EXPECT_EQ(h.message(), " Press F1 for Help");
    // Typing goes on with auto-indent again: Enter on an indented line indents.
    h.type("\t x");
    h.keys({key::enter});
    h.type("y");
    EXPECT_EQ(buffer_lines(h.ed)[7], "\t y");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, PastedLines,
                         ::testing::Values(paste_case{"lf", "\n"}, paste_case{"cr_lf", "\r\n"},
                                           paste_case{"cr", "\r"}),
                         [](const ::testing::TestParamInfo<paste_case>& info) {
                             return std::string(info.param.name);
                         });

TEST(Paste, GoesInAtTheCursorInTheInsertModeOfTheMoment) {
    editor_harness h;
    start_with(h, {"abcdef", "second"});
    h.keys({key::right});
    h.pc.push_terminal_bytes("\x1b[200~XY\nZ\x1b[201~");
    h.run();
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{"aXY", "Zbcdef", "second"}));
    h.keys({key::ctrl_home, key::ins});
    h.pc.push_terminal_bytes("\x1b[200~12\n3\x1b[201~");
    h.run();
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{"12Y", "3bcdef", "second"}))
        << "overwriting, and a line end inside a line goes on to the next line";
}

// However many lines, a paste is one undo step, and the buffer then holds
// exactly the pasted text around the line it went into.
TEST(Paste, ManyLinesGoInWholeAsOneUndoStep) {
    editor_harness h;
    const std::vector<std::string> before{"head", "tail"};
    start_with(h, before);
    std::string text;
    std::vector<std::string> want;
    for (int i = 1; i <= 3000; ++i) {
        const std::string line = "line " + std::to_string(i) + "\t\xc3\xa4";
        text += line + "\n";
        want.push_back(line);
    }
    want.front().insert(0, "h");
    want.push_back("ead");
    want.push_back("tail");
    h.keys({key::right});
    h.pc.push_terminal_bytes("\x1b[200~" + text + "\x1b[201~");
    h.run();
    EXPECT_EQ(buffer_lines(h.ed), want);
    EXPECT_EQ(read_status(h).line_no, 3001) << "on the line after the last line end";
    EXPECT_EQ(read_status(h).column, 1);
    EXPECT_EQ(cursor_spot(h), (screen_spot{22, 0})) << "as Enter after Enter would have taken it";
    EXPECT_EQ(h.row(21).substr(0, 9), "line 3000");
    h.keys({key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), before);
    h.keys({key::ctrl_y});
    EXPECT_EQ(buffer_lines(h.ed), want);
}

// No line is too long to take a paste.
TEST(Paste, GoesIntoALineOfAnyLength) {
    editor_harness h;
    const std::string line(70000, 'a');
    start_with(h, {line});
    h.keys({key::end});
    h.pc.push_terminal_bytes("\x1b[200~xy\nz\x1b[201~");
    h.run();
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{line + "xy", "z"}));
    h.keys({key::up, key::end});
    h.pc.push_terminal_bytes("\x1b[200~" + line + "\x1b[201~");
    h.run();
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{line + "xy" + line, "z"}));
    EXPECT_EQ(read_status(h).column, 140003);
}

TEST(Paste, RunsNoCommandWhateverItHolds) {
    editor_harness h;
    start_with(h, {"text"});
    // Alt-X, Ctrl-Y, F2, Ctrl-PgUp and Esc as a terminal would send them as keys.
    h.pc.push_terminal_bytes("\x1b[200~a\x1bx\x19\x1bOQ\x1b[5;5~\x1b\x1b[201~");
    h.run();
    EXPECT_FALSE(h.finished());
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{"axOQtext"}))
        << "the ESC bytes are dropped, the sequences swallowed";
}

TEST(Paste, InAPromptGivesItsCharactersButNoEnter) {
    editor_harness h;
    start_with(h, {"one", "two", "three"});
    h.keys({key::alt_g});
    const std::string question = h.message();
    h.pc.push_terminal_bytes("\x1b[200~3\n\x1b[201~");
    h.run();
    EXPECT_EQ(h.message().substr(0, question.size()), question) << "the prompt is still open";
    EXPECT_EQ(h.message().back(), '3');
    h.keys({key::enter});
    EXPECT_EQ(read_status(h).line_no, 3);
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{"one", "two", "three"}));
}

// What code page 437 text cannot take (typed_input_test.cpp) a paste leaves
// out, and says how many.
TEST(Paste, LeavesOutWhatCodePageTextCannotTakeAndCountsIt) {
    struct paste_case {
        const char* text;
        std::vector<std::string> lines;
        const char* message;
    };
    const paste_case cases[] = {
        {"a\xe2\x86\x92" "b \xe2\x80\xa2 c\xe4\xb8\xad\r\n\xe2\x8c\x82\xc3\xa9\t\x0c",
         {"ab  c", "\x82\t\x0c"}, " 4 Characters Left Out of the Paste - NOT in Code Page 437 Text"},
        {"x\xe2\x98\xba", {"x"}, " 1 Character Left Out of the Paste - NOT in Code Page 437 Text"},
        {"caf\xc3\xa9", {"caf\x82"}, " Press F1 for Help"},
    };
    for (const paste_case& c : cases) {
        editor_harness h;
        h.ed.utf8_text = false;
        start_with(h, {""});
        h.pc.push_terminal_bytes(std::string("\x1b[200~") + c.text + "\x1b[201~");
        h.run();
        EXPECT_EQ(buffer_lines(h.ed), c.lines) << c.text;
        EXPECT_EQ(h.message(), c.message) << c.text;
    }
}

TEST(Paste, IsRecordedIntoAMacroAsTheKeysItInserts) {
    editor_harness h;
    start_with(h, {""});
    h.keys({key::alt_m, 'D', '0'});
    h.pc.push_terminal_bytes("\x1b[200~a\tb\r\n\x1b[201~");
    h.run();
    const std::uint8_t* reg = h.ed.macro_reg[0].get();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reg)), "a\tb\r");
}

}  // namespace
}  // namespace mivo::testing
