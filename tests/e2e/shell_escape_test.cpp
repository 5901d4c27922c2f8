// Shell escapes from the real binary: the command runs on the terminal's own
// screen, and the editor's screen comes back whole.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

constexpr const char* f10 = "\x1b[21~";
constexpr const char* alt_f10 = "\x1b[21;3~";
constexpr const char* pointer = "\u2593";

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
    ASSERT_TRUE(s.wait_until([&] { return s.text_at(7, 11, 1) == pointer; })) << s.row_text(7);
    const int mouse = s.mouse_mode();
    ASSERT_NE(mouse, 0) << "mouse reports asked for";
    s.send(f10);
    ASSERT_TRUE(s.wait_for_text(23, " Enter DOS Command :")) << s.row_text(23);
    s.send("echo made > out.txt && ls -l\r");
    EXPECT_TRUE(s.wait_until([&] { return std::filesystem::exists(s.directory() + "/out.txt"); }));
    ASSERT_TRUE(editor_screen_back(s)) << s.row_text(0) << "\n" << s.row_text(23);
    EXPECT_TRUE(s.wait_until([&] { return s.mouse_mode() == mouse; })) << "mouse reports again";
    EXPECT_TRUE(s.wait_until([&] { return s.text_at(7, 11, 1) == pointer; })) << "the pointer where it was";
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
