// A bracketed paste through the real terminal machine: the text goes in as
// pasted, and a paste whose end marker never comes ends after a pause, so that
// later keys are keys again.
#include <gtest/gtest.h>

#include <chrono>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

TEST(PasteThroughTerminal, IndentedLinesStayAsTheyWere) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send("\x1b[200~if (x) {\r    y();\r}\r\x1b[201~");  // xterm sends line ends as CR
    ASSERT_TRUE(s.wait_for_text(2, "}")) << s.row_text(2);
    EXPECT_EQ(s.text_at(0, 0, 8), "if (x) {");
    EXPECT_EQ(s.text_at(1, 0, 8), "    y();");
    EXPECT_EQ(s.text_at(2, 0, 2), "} ");
    EXPECT_TRUE(s.wait_for_text(24, "Row: 4")) << s.row_text(24);
}

TEST(PasteThroughTerminal, AnUnterminatedPasteEndsAfterAPause) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send("\x1b[200~cut off");
    ASSERT_TRUE(s.wait_for_text(0, "cut off")) << s.row_text(0);
    // Alt-X is a key again once the terminal has been quiet for a while
    // (every byte that comes first is still the paste's).
    const auto quiet_until = std::chrono::steady_clock::now() + milliseconds(1500);
    while (std::chrono::steady_clock::now() < quiet_until) s.pump(milliseconds(50));
    s.send("\x1bx");
    EXPECT_TRUE(s.wait_for_text(23, "Abandon")) << s.row_text(23);
    EXPECT_EQ(s.text_at(0, 0, 8), "cut off ") << "nothing of Alt-X was pasted";
}

}  // namespace
}  // namespace mivo::e2e
