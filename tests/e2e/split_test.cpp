// A split screen on a real terminal: both windows, their status rows, and
// scrolling in the lower window leaving the upper one as it was.
#include <gtest/gtest.h>

#include <string>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

TEST(Split, TwoWindowsOnATerminalAndF9InTheLowerOne) {
    pty_screen s({.rows = 25, .cols = 80, .env = {}, .args = {"one.txt", "two.txt"}});
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : one.txt")) << s.row_text(24);
    for (int i = 1; i <= 30; ++i) s.send("one " + std::to_string(i) + "\r");
    ASSERT_TRUE(s.wait_for_text(24, " Row: 31   / 31")) << s.row_text(24);
    for (int i = 0; i < 12; ++i) s.send("\x1b[A");  // Up: line 19 on row 10
    ASSERT_TRUE(s.wait_for_text(24, " Row: 19   / 31")) << s.row_text(24);
    s.send("\x1bo");  // Alt-O
    ASSERT_TRUE(s.wait_for_text(13, "one 19")) << s.row_text(13);
    const std::string upper = s.row_text(0);
    EXPECT_TRUE(s.wait_for_text(11, " Alt+J for next window, Alt+O to Zoom")) << s.row_text(11);
    EXPECT_TRUE(s.wait_for_text(12, " Row: 19   / 31")) << s.row_text(12);
    for (int i = 0; i < 10; ++i) s.send("\x1b[B");  // Down past the lower window's end
    ASSERT_TRUE(s.wait_for_text(24, " Row: 29   / 31")) << s.row_text(24);
    EXPECT_TRUE(s.wait_for_text(22, "one 29")) << s.row_text(22);
    EXPECT_TRUE(s.wait_for_text(13, "one 20")) << s.row_text(13);
    EXPECT_EQ(s.row_text(0), upper) << "the upper window does not scroll";
    EXPECT_TRUE(s.wait_for_text(12, " Row: 19   / 31")) << s.row_text(12);
    s.send("\x1b[20~");  // F9
    EXPECT_TRUE(s.wait_for_text(24, "File : two.txt")) << s.row_text(24);
    EXPECT_TRUE(s.wait_for_text(12, "File : one.txt")) << s.row_text(12);
    s.send("\x1bj");  // Alt-J
    EXPECT_TRUE(s.wait_until([&] { return s.row_text(10).rfind("one 19", 0) == 0; })) << s.row_text(10);
    s.send("\x1bo");  // Alt-O: one window again
    EXPECT_TRUE(s.wait_for_text(24, "File : one.txt")) << s.row_text(24);
    EXPECT_TRUE(s.wait_for_text(0, "one 9")) << s.row_text(0);
    EXPECT_TRUE(s.wait_for_text(10, "one 19")) << s.row_text(10);
    EXPECT_TRUE(s.wait_for_text(21, "one 30")) << s.row_text(21);
    s.send("\x1bxy");  // Alt-X, and yes: abandon the changes
    EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
}  // namespace mivo::e2e
