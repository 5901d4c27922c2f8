// UTF-8 text through the real binary on a terminal, started in a UTF-8 locale
// with no settings of its own: what the terminal shows of accented,
// box-drawing and wide characters, the cursor after them, the bytes saved
// after typing and pasting, and the line ends of a new file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/pty_screen.h"
#include "support/scratch_files.h"

namespace mivo::e2e {
namespace {

constexpr const char* alt_f2 = "\x1b[1;3Q";

using mivo::testing::read_file;

// The editor on a file new.txt that does not exist yet, in that locale.
screen_options new_file_in_locale(const char* lang) {
    screen_options options;
    options.env["LANG"] = lang;
    options.args = {"new.txt"};
    return options;
}

// Alt-X after a save: the work is on disk, so the editor ends unasked.
void leave_after_saving(pty_screen& s) {
    s.send("\x1bx");
    EXPECT_EQ(s.wait_exit(), 0) << s.row_text(23);
}

TEST(Utf8ThroughTerminal, ShowsTheCharactersAndSavesWhatWasTyped) {
    const std::string dir = std::filesystem::temp_directory_path() / ("mivo-utf8-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/notes.c";
    std::ofstream(file, std::ios::binary) << "// caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80 \xe4\xb8\xad\xe6\x96\x87 end\n"
                                             "x\x01\xff" "y\n";
    pty_screen s({.rows = 25, .cols = 80, .env = {{"LANG", "C.UTF-8"}}, .args = {file}});
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "// caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80 \xe4\xb8\xad\xe6\x96\x87 end"))
        << s.row_text(0);
    EXPECT_EQ(s.text_at(0, 16, 3), "end") << "the wide characters took two columns each";
    // A control byte shows its code-page glyph; byte 255, whose glyph is a
    // blank, a stand-in.
    ASSERT_TRUE(s.wait_for_text(1, "x\xe2\x98\xba\xe2\x90\xa3y")) << s.row_text(1);
    EXPECT_EQ(s.fg(1, 1), 12) << "in light red";
    EXPECT_EQ(s.fg(1, 2), 12);
    s.send("\x1b[F");  // End
    s.send(" \xe2\x82\xac\xe4\xb8\xad");
    ASSERT_TRUE(s.wait_for_text(0, "end \xe2\x82\xac\xe4\xb8\xad")) << s.row_text(0);
    s.send(alt_f2);
    ASSERT_TRUE(s.wait_until([&] {
        return read_file(file) == "// caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80 \xe4\xb8\xad\xe6\x96\x87 end \xe2\x82\xac\xe4\xb8\xad\n"
                             "x\x01\xff" "y\n";
    })) << read_file(file);
    leave_after_saving(s);
    std::filesystem::remove_all(dir);
}

TEST(Utf8ThroughTerminal, ANewFileTakesTypedAndPastedCharactersAsUtf8WithLineFeeds) {
    pty_screen s(new_file_in_locale("C.UTF-8"));
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : new.txt")) << s.row_text(24);
    s.send("caf\xc3\xa9\r");
    s.send("\x1b[200~\xe2\x86\x92 \xe2\x80\xa2\x1b[201~");
    ASSERT_TRUE(s.wait_for_text(1, "\xe2\x86\x92 \xe2\x80\xa2")) << s.row_text(1);
    s.send(alt_f2);
    ASSERT_TRUE(s.wait_until([&] {
        return read_file(s.directory() + "/new.txt") == "caf\xc3\xa9\n\xe2\x86\x92 \xe2\x80\xa2\n";
    })) << read_file(s.directory() + "/new.txt");
    leave_after_saving(s);
}

// A locale that is not UTF-8 gives the PC's code page; what the code page
// cannot take as text (the arrow and the bullet would be the control codes 26
// and 7) is neither typed nor pasted.
TEST(CodePageThroughTerminal, NoTypedOrPastedCharacterBecomesAControlByte) {
    pty_screen s(new_file_in_locale("C"));
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : new.txt")) << s.row_text(24);
    s.send("caf\xc3\xa9\xe2\x86\x92");
    ASSERT_TRUE(s.wait_for_text(23, "Not Inserted - Code Page 437 Text Has No Such Character")) << s.row_text(23);
    s.send("\x1b[200~ \xe2\x86\x92 \xe2\x80\xa2 ok\x1b[201~");
    ASSERT_TRUE(s.wait_for_text(23, "2 Characters Left Out of the Paste")) << s.row_text(23);
    ASSERT_TRUE(s.wait_for_text(0, "caf\xc3\xa9   ok")) << s.row_text(0);
    s.send(alt_f2);
    ASSERT_TRUE(s.wait_until([&] { return read_file(s.directory() + "/new.txt") == "caf\x82   ok\n"; }))
        << read_file(s.directory() + "/new.txt");
    leave_after_saving(s);
}

}  // namespace
}  // namespace mivo::e2e
