// File names reach a real terminal through the picker as glyphs, never as
// the control sequences their bytes would spell.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

TEST(Picker, ControlBytesInFileNamesShowAsGlyphs) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE"));
    // Would clear the screen and turn the text red if it reached the terminal.
    std::ofstream(s.directory() + "/\x1b[2J\x1b[31mboom") << "x\n";
    s.send("\x1bOR");  // F3
    ASSERT_TRUE(s.wait_for_text(23, " File to Load : ")) << s.row_text(23);
    s.send("\r");
    ASSERT_TRUE(s.wait_for_text(1, "\u2190[2J\u2190[31mboom")) << s.row_text(1);
    EXPECT_EQ(s.fg(1, 45), 0) << "in the selection's colours, not red";
    EXPECT_NE(s.row_text(24).find("File : NEWFILE"), std::string::npos) << "nothing was cleared";
    s.send("\r");
    EXPECT_TRUE(s.wait_for_text(0, "x")) << s.row_text(0);
}

}  // namespace
}  // namespace mivo::e2e
