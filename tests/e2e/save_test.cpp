// Editing and saving through the real binary on a terminal: the bytes that
// reach the disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/pty_screen.h"
#include "support/scratch_files.h"

namespace mivo::e2e {
namespace {

constexpr const char* f2 = "\x1bOQ";
constexpr const char* alt_f2 = "\x1b[1;3Q";

class SaveThroughTerminal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.path.empty()); }
    std::string path(const std::string& name) const { return dir_.path + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    static std::string read(const std::string& file) { return mivo::testing::read_file(file); }

    mivo::testing::scratch_dir dir_{"mivo-save"};
};

TEST_F(SaveThroughTerminal, TypingThenF2WritesTheFileWithItsOwnLineEnds) {
    const std::string source = "int main() {\n\treturn 0;\n}\n";
    write("prog.c", source);
    pty_screen s({.rows = 25, .cols = 80, .env = {}, .args = {path("prog.c")}});
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "int main() {")) << s.row_text(0);
    s.send("// hi\r");
    ASSERT_TRUE(s.wait_for_text(1, "int main() {")) << s.row_text(1);
    s.send(f2);
    EXPECT_EQ(s.wait_exit(), 0) << "F2 on the last buffer ends the editor";
    EXPECT_EQ(read(path("prog.c")), "// hi\n" + source);
}

// A save past the file-size limit (ulimit -f) is a failed write: the editor
// says so and goes on, the file as it was and no temporary file left; the
// limit also stops every recovery file, and leaving then says that the
// journal, small enough, keeps the work.
TEST_F(SaveThroughTerminal, TheFileSizeLimitIsAFailedWrite) {
    std::string source;
    while (source.size() < 200'000) source += "a line of text that goes on and on\n";
    write("big.txt", source);
    screen_options options;
    options.args = {path("big.txt")};
    options.env["XDG_STATE_HOME"] = path("state");
    options.env["HOME"] = path("home");
    options.env["TMPDIR"] = path("tmp");
    options.file_size_limit = 100'000;
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "a line of text")) << s.row_text(0);
    s.send("X");
    ASSERT_TRUE(s.wait_for_text(0, "Xa line")) << s.row_text(0);
    s.send(alt_f2);
    ASSERT_TRUE(s.wait_for_text(23, "Disk Full")) << s.row_text(23);
    EXPECT_FALSE(s.has_exited());
    EXPECT_EQ(read(path("big.txt")), source);
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".big.txt")) << "a temporary file is left";
    s.send_signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_FALSE(s.exited_by_signal());
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_NE(s.printed_text().find("no recovery file could be written for " + path("big.txt") +
                                    ": its journal keeps the changes"),
              std::string::npos)
        << s.printed_text();
}

TEST_F(SaveThroughTerminal, AltF2KeepsACarriageReturnFileByteForByte) {
    const std::string source = "first\r\n\tsecond\r\nthird\r\n";
    write("dos.txt", source);
    pty_screen s({.rows = 25, .cols = 80, .env = {}, .args = {path("dos.txt")}});
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "first")) << s.row_text(0);
    s.send(alt_f2);
    ASSERT_TRUE(s.wait_for_text(23, "File Saved - OK")) << s.row_text(23);
    s.send("\x1bx");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(read(path("dos.txt")), source);
}

// Files that text mode would change come back byte for byte from Alt-F2,
// asking nothing, the status row counting their own lines, in either
// character set.
TEST_F(SaveThroughTerminal, AltF2WritesEveryFileBackWhole) {
    const struct {
        const char* name;
        std::string bytes;
        int lines;
    } files[] = {
        {"mixed.txt", "one\ntwo\r\nthree\n", 3},
        {"no-end.txt", "first\nno line end", 2},
        {"nul.bin", std::string("a\0b\n\0\n", 6), 2},
        {"progress.log", "10%\r50%\rdone\n\r\n", 2},
        {"wide.csv", std::string(65'536, 'x') + "\n" + std::string(70'000, 'y'), 2},
    };
    for (const char* charset : {"UTF-8", "CP437"})
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(f.name) + " in " + charset);
            write(f.name, f.bytes);
            pty_screen s({.rows = 25, .cols = 80, .env = {{"MIVO_CHARSET", charset}}, .args = {path(f.name)}});
            s.start();
            ASSERT_TRUE(s.wait_for_text(23, "File Loaded - OK")) << s.row_text(23);
            EXPECT_NE(s.row_text(24).find("/ " + std::to_string(f.lines) + " "), std::string::npos) << s.row_text(24);
            s.send(alt_f2);
            ASSERT_TRUE(s.wait_for_text(23, "File Saved - OK")) << s.row_text(23);
            s.send("\x1bx");
            EXPECT_EQ(s.wait_exit(), 0);
            EXPECT_TRUE(read(path(f.name)) == f.bytes);
        }
}

TEST_F(SaveThroughTerminal, TypedUtf8IsSavedAsItsCodePage437Bytes) {
    write("names.txt", "end\n");
    // Should O-umlaut ever run Alt-P again, the print goes nowhere.
    // A locale that is not UTF-8 gives the code page.
    pty_screen s({.rows = 25, .cols = 80, .env = {{"MIVO_PRINTER", "cat >/dev/null"}, {"LANG", "C"}},
                  .args = {path("names.txt")}});
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "end")) << s.row_text(0);
    // u-umlaut and O-umlaut share their code-page 437 codes with Alt-0 and
    // Alt-P (print), A-ring with Shift-Tab.
    s.send("Gr\xc3\xbc\xc3\x9f" "e, \xc3\x85se, \xc3\x96mer");
    ASSERT_TRUE(s.wait_for_text(0, "Grüße, Åse, Ömerend")) << s.row_text(0);
    s.send(alt_f2);
    ASSERT_TRUE(s.wait_for_text(23, "File Saved - OK")) << s.row_text(23);
    s.send("\x1bx");
    EXPECT_EQ(s.wait_exit(), 0) << "saved: nothing to ask about. " << s.row_text(23);
    EXPECT_EQ(read(path("names.txt")), "Gr\x81\xE1" "e, \x8Fse, \x99mer" "end\n");
}

TEST_F(SaveThroughTerminal, ANewBufferIsNamedAndSavedWithCarriageReturns) {
    screen_options options;
    options.env["MIVO_NEWLINE"] = "CRLF";
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send("\x1b");  // the banner goes (alone: Esc and a letter at once would be Alt)
    ASSERT_TRUE(s.wait_until([&] { return s.row_text(7).find("Mivo") == std::string::npos; }));
    s.send("hello");
    ASSERT_TRUE(s.wait_for_text(0, "hello")) << s.row_text(0);
    s.send(f2);
    ASSERT_TRUE(s.wait_for_text(23, "Rename Buffer To :")) << s.row_text(23);
    s.send("named.txt\r");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(read(s.directory() + "/named.txt"), "hello\r\n");
}

}  // namespace
}  // namespace mivo::e2e
