// The work of a session that ends without a question: hang-ups that come in
// pairs, a directory the recovery file cannot go into, a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "e2e/pty_screen.h"
#include "support/scratch_files.h"

namespace mivo::e2e {
namespace {

using mivo::testing::read_file;
using mivo::testing::scratch_dir;

namespace fs = std::filesystem;

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A hung-up login shell and its terminal both send SIGHUP: the second one
// arrives while the first one's recovery file of a big buffer is written.
TEST(Recovery, TwoHangUpsCloseTogetherLeaveTheWholeRecoveryFileAndNoTemporary) {
    scratch_dir dir("mivo-recovery");
    ASSERT_FALSE(dir.path.empty());
    const std::string file = dir.path + "/big.txt";
    std::string line(99, 'w');
    line += '\n';
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 400'000; ++i) out << line;  // 40 MB
    }
    screen_options options;
    options.args = {file};
    options.env["MIVO_MEMORY"] = "512M";
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "wwww", std::chrono::seconds(20))) << s.row_text(0);
    s.send("X");
    ASSERT_TRUE(s.wait_for_text(0, "Xwww")) << s.row_text(0);
    s.send_signal(SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    s.send_signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(std::chrono::seconds(30)), 0);
    EXPECT_FALSE(s.exited_by_signal());
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"big.txt", "big.txt.save"}));
    const std::string saved = read_file(file + ".save");
    EXPECT_EQ(saved.size(), 400'000 * line.size() + 1);
    EXPECT_EQ(saved.substr(0, 4), "Xwww");
}

// Edit two files, close the terminal window: both recovery files hold every edit.
TEST(Recovery, ClosingTheTerminalKeepsTheEditsOfEveryBuffer) {
    scratch_dir dir("mivo-recovery");
    const std::string one = dir.path + "/one.txt", two = dir.path + "/two.txt";
    std::ofstream(one) << "first\n";
    std::ofstream(two) << "second\n";
    screen_options options;
    options.args = {one, two};
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "first")) << s.row_text(0);
    s.send("A");
    ASSERT_TRUE(s.wait_for_text(0, "Afirst")) << s.row_text(0);
    s.send("\x1b[20~");  // F9: the next buffer
    ASSERT_TRUE(s.wait_for_text(0, "second")) << s.row_text(0);
    s.send("B");
    ASSERT_TRUE(s.wait_for_text(0, "Bsecond")) << s.row_text(0);
    s.hang_up();
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(read_file(one + ".save"), "Afirst\n");
    EXPECT_EQ(read_file(two + ".save"), "Bsecond\n");
}

// A file in a directory nobody may write (not even root: /proc) has its work
// kept in the user's own state directory, and the name is printed while the
// terminal is still there.
TEST(Recovery, AnUnwritableDirectoryGivesTheStateDirectoryAndTheNameIsPrinted) {
    scratch_dir state("mivo-recovery");
    screen_options options;
    options.args = {"/proc/mivo-notes.txt"};
    options.env["XDG_STATE_HOME"] = state.path;
    options.env["MIVO_NEWLINE"] = "CRLF";
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "mivo-notes.txt")) << s.row_text(24);
    s.send("rescued");
    ASSERT_TRUE(s.wait_for_text(0, "rescued")) << s.row_text(0);
    s.send_signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 0);
    const std::string kept = state.path + "/mivo/%proc%mivo-notes.txt.save";
    EXPECT_EQ(read_file(kept), "rescued\r\n");
    EXPECT_NE(s.printed_text().find("unsaved changes written to " + kept), std::string::npos)
        << s.printed_text();
    EXPECT_FALSE(s.alternate_screen());
}

// When no place takes the work (the file's directory, the state directory,
// the home and temporary directories all refuse it), the user is told on the
// terminal, and the exit status says so.
TEST(Recovery, WorkThatNoPlaceTakesIsReportedAndTheExitStatusSaysSo) {
    screen_options options;
    options.args = {"/proc/mivo-lost.txt"};
    options.env["XDG_STATE_HOME"] = "/proc/mivo-state";
    options.env["HOME"] = "/proc/mivo-home";
    options.env["TMPDIR"] = "/proc/mivo-tmp";
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "mivo-lost.txt")) << s.row_text(24);
    s.send("work");
    ASSERT_TRUE(s.wait_for_text(0, "work")) << s.row_text(0);
    s.send_signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 3);
    EXPECT_NE(s.printed_text().find("the changes to /proc/mivo-lost.txt could NOT be saved"),
              std::string::npos)
        << s.printed_text();
    EXPECT_FALSE(s.alternate_screen());
}

// A file's name in the farewell line is written as glyphs: an escape sequence
// in it does not reach the terminal as one.
TEST(Recovery, TheNamesInTheFarewellLineCannotControlTheTerminal) {
    scratch_dir dir;
    const std::string file = dir.path + "/x\x1b]2;pwned\x07.txt";
    std::ofstream(file) << "text\n";
    screen_options options;
    options.args = {file};
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "text")) << s.row_text(0);
    s.send("new ");
    ASSERT_TRUE(s.wait_for_text(0, "new text")) << s.row_text(0);
    s.send_signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(read_file(file + ".save"), "new text\n");
    EXPECT_EQ(s.output().find("\x1b]2;pwned"), std::string::npos) << "the title was not changed";
    EXPECT_NE(s.printed_text().find("written to " + dir.path + "/x\u2190]2;pwned\u2022.txt.save"),
              std::string::npos)
        << s.printed_text();
}

// A crash gives the terminal back and writes the work where it may.
TEST(Recovery, ACrashGivesTheTerminalBackAndKeepsTheWork) {
    scratch_dir dir("mivo-recovery");
    const std::string file = dir.path + "/crash.txt";
    std::ofstream(file) << "before\n";
    screen_options options;
    options.args = {file};
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "before")) << s.row_text(0);
    s.send("after ");
    ASSERT_TRUE(s.wait_for_text(0, "after before")) << s.row_text(0);
    s.send_signal(SIGSEGV);
    EXPECT_EQ(s.wait_exit(), -1);
    EXPECT_TRUE(s.exited_by_signal());
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_EQ(read_file(file + ".save"), "after before\n");
    // The farewell names the file, as a hang-up's does.
    EXPECT_NE(s.printed_text().find("unsaved changes written to " + file + ".save"), std::string::npos)
        << s.printed_text();
    EXPECT_EQ(read_file(file), "before\n");
}

}  // namespace
}  // namespace mivo::e2e
