// The macro listing through the real binary: key bytes that a terminal would
// take as control sequences show as glyphs on the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

TEST(MacroListing, KeyBytesShowAsGlyphsAndNeverReachTheTerminal) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    const std::string keys = "\x1b[2J\x1b]0;owned\x07\x1b[31mX";
    std::ofstream(s.directory() + "/m.mac", std::ios::binary)
        << "MIVO.MAC" << keys << std::string(10, '\0');
    s.send("\x1bml");  // Alt-M, L
    ASSERT_TRUE(s.wait_for_text(23, " File to Load :")) << s.row_text(23);
    s.send("m.mac\r");
    ASSERT_TRUE(s.wait_for_text(23, " Macro File Loaded -|- OK")) << s.row_text(23);
    s.send("\x1bmp");  // Alt-M, P
    ASSERT_TRUE(s.wait_for_text(12, "Press Any Key to Return :")) << s.row_text(12);
    EXPECT_EQ(s.text_at(0, 0, 28), "** Mivo Macro Definitions **");
    EXPECT_EQ(s.text_at(1, 0, 33), "Macro # 0 ==> ←[2J←]0;owned←[31mX");
    EXPECT_EQ(s.output().find("owned\x07"), std::string::npos);
    EXPECT_EQ(s.output().find("\x1b[31mX"), std::string::npos);
    s.send("q");
    EXPECT_TRUE(s.wait_for_text(23, " Press F1 for Help")) << s.row_text(23);
    EXPECT_EQ(s.text_at(0, 0, 28), std::string(28, ' ')) << "the text window is back";
}

}  // namespace
}  // namespace mivo::e2e
