// The screen follows the terminal's height when the terminal is resized.
#include <gtest/gtest.h>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

TEST(Resize, StatusRowMovesToTheNewLastRow) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.resize(30, 80);
    s.send("\x13");  // a key: the next pass lays the screen out again
    ASSERT_TRUE(s.wait_for_text(29, "File : NEWFILE")) << s.row_text(29);
    EXPECT_TRUE(s.wait_for_text(28, " Ignore Case in Searches")) << s.row_text(28);

    s.resize(25, 80);
    s.send("\x13");
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    EXPECT_TRUE(s.wait_for_text(23, " Do NOT Ignore Case in Searches")) << s.row_text(23);
}

}  // namespace
}  // namespace mivo::e2e
