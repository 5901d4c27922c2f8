// The mouse on a real terminal: SGR reports in, the pointer and the text
// cursor out.
#include <gtest/gtest.h>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

TEST(Mouse, ALeftClickPutsTheTextCursorOnTheClickedCell) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE"));
    s.send("one\rtwo words\rthree");
    ASSERT_TRUE(s.wait_for_text(2, "three"));
    EXPECT_NE(s.mouse_mode(), 0) << "reports asked for";
    EXPECT_FALSE(pointer_at(s, 24, 78)) << "no pointer before the terminal reports the mouse";
    s.send("\x1b[<35;12;8M");  // the pointer moves to row 7, column 11
    EXPECT_TRUE(s.wait_until([&] { return pointer_at(s, 7, 11); })) << s.row_text(7);
    EXPECT_EQ(s.text_at(7, 11, 1), " ");
    s.send("\x1b[<0;5;2M\x1b[<0;5;2m");  // press and release on row 1, column 4
    EXPECT_TRUE(s.wait_for_text(24, " Row: 2")) << s.row_text(24);
    EXPECT_TRUE(s.wait_for_text(24, "Col:  5")) << s.row_text(24);
    EXPECT_TRUE(s.wait_until([&] { return pointer_at(s, 1, 4); })) << "the pointer stays where it was let go";
    EXPECT_EQ(s.row_text(1).substr(0, 9), "two words") << "its cell keeps its character, for a copy";
    EXPECT_FALSE(pointer_at(s, 7, 11)) << "the cell it left has its own colours again";
}

TEST(Mouse, SwitchedOffTheTerminalKeepsItsOwnSelection) {
    pty_screen s({.rows = 25, .cols = 80, .env = {{"MIVO_MOUSE", "0"}}, .args = {}});
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE"));
    EXPECT_EQ(s.mouse_mode(), 0);
    EXPECT_EQ(s.output().find("\x1b[?1000h"), std::string::npos);
}

}  // namespace
}  // namespace mivo::e2e
