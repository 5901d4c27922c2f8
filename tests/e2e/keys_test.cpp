// Keys typed on a real terminal reach the editor through the decoder.
#include <gtest/gtest.h>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

// Raw key bytes go to an editor on a pseudo-terminal, and the screen it draws is the answer. Each
// test first waits for the file name on row 24, so that no key is sent before the editor has drawn
// itself. The table covers keys that answer with a message on row 23, and the tests after it cover
// sequences where one key changes what an earlier one left.
struct key_case {
    const char* name;
    const char* bytes;
    const char* message;
};

// gtest finds this through the namespace of key_case; without it a failed case would print as the
// struct's bytes.
void PrintTo(const key_case& c, std::ostream* out) { *out << c.name; }

class KeyMessage : public testing::TestWithParam<key_case> {};

TEST_P(KeyMessage, ShowsOnMessageRow) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send(GetParam().bytes);
    EXPECT_TRUE(s.wait_for_text(23, GetParam().message)) << s.row_text(23);
}

// A Ctrl byte is the letter's code with its low five bits kept: S is 0x53, so 0x13.
INSTANTIATE_TEST_SUITE_P(E2e, KeyMessage,
                         testing::Values(key_case{"Ins", "\x1b[2~", " Insert Toggled OFF"},
                                         key_case{"CtrlS", "\x13", " Ignore Case in Searches"},
                                         key_case{"CtrlD", "\x04", " Search Direction Toggled -|- UP"},
                                         key_case{"CtrlZ", "\x1a", " Nothing to Undo"},
                                         key_case{"CtrlY", "\x19", " Nothing to Redo"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Keys, LoneEscapeIsEscAfterTheDelay) {
    // Ins, then Esc alone: Esc resets the message row to the standard message.
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE"));
    s.send("\x1b[2~");
    // Once this message is up, the standard one can return to row 23 only through the Esc.
    ASSERT_TRUE(s.wait_for_text(23, " Insert Toggled OFF"));
    s.send("\x1b");
    EXPECT_TRUE(s.wait_for_text(23, " Press F1 for Help ")) << s.row_text(23);
}

// Ctrl-Z is a key here, not the terminal's suspend.
TEST(Keys, CtrlZUndoesAndCtrlYRedoesOnARealTerminal) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE"));
    s.send("one\rtwo");
    // Without this wait the check for a missing "two" could pass before it was ever drawn.
    ASSERT_TRUE(s.wait_for_text(1, "two"));
    s.send("\x1a");
    EXPECT_TRUE(s.wait_until([&] { return s.row_text(1).find("two") == std::string::npos; })) << s.row_text(1);
    EXPECT_TRUE(s.wait_for_text(0, "one"));
    s.send("\x19");
    EXPECT_TRUE(s.wait_for_text(1, "two")) << s.row_text(1);
}

}  // namespace
}  // namespace mivo::e2e
