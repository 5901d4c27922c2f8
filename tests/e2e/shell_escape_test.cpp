// Shell escapes from the real binary: the command runs on the terminal's own
// screen, and the editor's screen comes back whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

constexpr const char* f10 = "\x1b[21~";
constexpr const char* alt_f10 = "\x1b[21;3~";

pty_screen& started(pty_screen& s) {
    s.start();
    EXPECT_TRUE(s.wait_for_text(24, "File : NEWFILE"));
    s.send("int main() { return 0; }");
    EXPECT_TRUE(s.wait_for_text(0, "int main() { return 0; }"));
    return s;
}

bool editor_screen_back(pty_screen& s) {
    return s.wait_until([&] {
        return s.alternate_screen() && s.row_text(0).starts_with("int main() { return 0; }") &&
               s.row_text(24).find("File : NEWFILE") != std::string::npos &&
               s.row_text(23).starts_with(" Press F1 for Help");
    });
}

TEST(ShellEscape, F10RunsARealCommandAndTheScreenComesBack) {
    pty_screen s({.rows = 25, .cols = 80, .env = {{"SHELL", "/bin/sh"}}, .args = {}});
    started(s);
    s.send("\x1b[<35;12;8M");  // the pointer moves to row 7, column 11
    ASSERT_TRUE(s.wait_until([&] { return pointer_at(s, 7, 11); })) << s.row_text(7);
    const int mouse = s.mouse_mode();
    ASSERT_NE(mouse, 0) << "mouse reports asked for";
    s.send(f10);
    ASSERT_TRUE(s.wait_for_text(23, " Enter DOS Command :")) << s.row_text(23);
    s.send("echo made > out.txt && ls -l\r");
    EXPECT_TRUE(s.wait_until([&] { return std::filesystem::exists(s.directory() + "/out.txt"); }));
    ASSERT_TRUE(editor_screen_back(s)) << s.row_text(0) << "\n" << s.row_text(23);
    EXPECT_TRUE(s.wait_until([&] { return s.mouse_mode() == mouse; })) << "mouse reports again";
    EXPECT_TRUE(s.wait_until([&] { return pointer_at(s, 7, 11); })) << "the pointer where it was";
    EXPECT_NE(s.printed_text().find("out.txt"), std::string::npos) << "ls wrote on the user's screen";

    // Ctrl-C while a command runs ends the command, not the editor.
    s.send(f10);
    ASSERT_TRUE(s.wait_for_text(23, " Enter DOS Command :"));
    s.send("cat\r");
    ASSERT_TRUE(s.wait_until([&] {
        const auto modes = s.terminal_modes();
        return !s.alternate_screen() && modes && (modes->c_lflag & ICANON);
    }));
    EXPECT_EQ(s.mouse_mode(), 0) << "no mouse reports into the command";
    // The line comes back twice (echo, then cat) once cat is reading.
    s.send("ping\r");
    ASSERT_TRUE(s.wait_until([&] {
        const std::string out = s.printed_text();
        const auto first = out.find("ping");
        return first != std::string::npos && out.find("ping", first + 4) != std::string::npos;
    })) << s.printed_text();
    s.send("\x03");
    ASSERT_TRUE(editor_screen_back(s)) << s.row_text(0);
    s.send("\x03");
    EXPECT_TRUE(s.wait_for_text(23, " CTL-C Detected: Quit ?(Y/N)"));
    s.send("y");
    EXPECT_EQ(s.wait_exit(), 0);
}

// A command that leaves the terminal in insert mode, origin mode, a scrolling
// region, the line-drawing character set and reverse video: the editor's
// screen comes back, and later frames land where they belong.
TEST(ShellEscape, ModesACommandLeavesSetDoNotGarbleTheScreen) {
    pty_screen s({.rows = 25, .cols = 80, .env = {{"SHELL", "/bin/sh"}}, .args = {}});
    started(s);
    s.send(f10);
    ASSERT_TRUE(s.wait_for_text(23, " Enter DOS Command :"));
    s.send("printf '\\033[4h\\033[?6h\\033[5;10r\\033(0\\033[?5h'\r");
    ASSERT_TRUE(editor_screen_back(s)) << s.row_text(0) << "\n" << s.row_text(23);
    s.send("\x1b[H/* x */");  // Home, then text before what is there
    EXPECT_TRUE(s.wait_until([&] {
        return s.row_text(0).starts_with("/* x */int main() { return 0; }") &&
               s.row_text(0).find("}i") == std::string::npos;
    })) << s.row_text(0);
    s.send("\r\r");  // the rows below move down: a scroll inside the window
    EXPECT_TRUE(s.wait_until([&] {
        return s.row_text(0).starts_with("/* x */ ") && s.row_text(1).starts_with("  ") &&
               s.row_text(2).starts_with("int main() { return 0; } ");
    })) << s.row_text(0) << "\n" << s.row_text(1) << "\n" << s.row_text(2);
    EXPECT_TRUE(s.wait_for_text(24, " Row: 3")) << s.row_text(24);
    EXPECT_FALSE(s.reversed(5, 40)) << "the screen is not left in reverse video";
}

// SIGTERM while an Alt-F10 shell runs (an interactive shell ignores it): the
// recovery files are written at once, not when the shell ends; the editor then
// waits for the shell, which keeps the terminal until it is left.
TEST(ShellEscape, TerminationWhileAShellRunsWritesTheRecoveryFilesFirst) {
    const std::string scratch = std::filesystem::temp_directory_path() / ("mivo-shell-" + std::to_string(getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    const std::string shell = scratch + "/stubborn-shell", file = scratch + "/notes.txt";
    std::ofstream(shell) << "#!/bin/sh\ntrap '' TERM\nwhile [ ! -e " << scratch << "/leave ]; do sleep 0.05; done\n";
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    std::ofstream(file) << "notes\n";
    pty_screen s({.rows = 25, .cols = 80, .env = {{"COMSPEC", shell}}, .args = {file}});
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "notes"));
    s.send("my ");
    ASSERT_TRUE(s.wait_for_text(0, "my notes"));
    s.send(alt_f10);
    ASSERT_TRUE(s.wait_until([&] { return !s.alternate_screen(); }));
    s.send_signal(SIGTERM);
    EXPECT_TRUE(s.wait_until([&] { return std::filesystem::exists(file + ".save"); }))
        << "the work is kept while the shell runs";
    EXPECT_FALSE(s.has_exited()) << "the shell still has the terminal";
    std::ofstream(scratch + "/leave") << "";
    EXPECT_EQ(s.wait_exit(), 0);
    std::ifstream in(file + ".save");
    std::string saved;
    std::getline(in, saved);
    EXPECT_EQ(saved, "my notes");
    EXPECT_NE(s.printed_text().find("unsaved changes written to " + file + ".save"), std::string::npos)
        << s.printed_text();
    std::filesystem::remove_all(scratch);
}

TEST(ShellEscape, ACommandThatDiesHoldingTheTerminalDoesNotStrandTheEditor) {
    pty_screen s({.rows = 25, .cols = 80, .env = {{"SHELL", "/bin/sh"}}, .args = {}});
    started(s);
    s.send(f10);
    ASSERT_TRUE(s.wait_for_text(23, " Enter DOS Command :"));
    // Job control makes the shell the terminal's foreground group; killed, it
    // never gives the terminal back.
    s.send("set -m; kill -9 $$\r");
    ASSERT_TRUE(editor_screen_back(s));
    s.send("\x1b[2~");  // Ins
    EXPECT_TRUE(s.wait_for_text(23, " Insert Toggled OFF")) << s.row_text(23);
}

TEST(ShellEscape, AltF10RunsAShellUntilTheUserLeavesIt) {
    pty_screen s({.rows = 25, .cols = 80, .env = {{"SHELL", "/bin/sh"}, {"PS1", "$ "}}, .args = {}});
    started(s);
    s.send(alt_f10);
    ASSERT_TRUE(s.wait_until([&] {
        return !s.alternate_screen() &&
               s.printed_text().find("*****  Type EXIT To Return to Editor   *****") != std::string::npos;
    })) << s.printed_text();
    s.send("cd /tmp && pwd > \"$OLDPWD/where\"\r");
    s.send("exit\r");
    ASSERT_TRUE(editor_screen_back(s)) << s.row_text(0);
    EXPECT_TRUE(std::filesystem::exists(s.directory() + "/where"));
}

}  // namespace
}  // namespace mivo::e2e
