// xterm's Alt key modes (1036 metaSendsEscape, 1039 altSendsEscape): saved and
// set while the editor owns the terminal, put back whenever it is handed back.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

constexpr std::string_view save = "\x1b[?1036;1039s";
constexpr std::string_view set = "\x1b[?1036h\x1b[?1039h";
constexpr std::string_view restore = "\x1b[?1036;1039r";

int count(const std::string& text, std::string_view what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Each time the terminal was taken the modes were saved, then set; each time
// it was given back they were restored, after the last setting.
void expect_taken_and_given_back(const std::string& out, int times, bool given_back) {
    EXPECT_EQ(count(out, save), times);
    EXPECT_EQ(count(out, set), times);
    EXPECT_EQ(count(out, restore), given_back ? times : times - 1);
    EXPECT_LT(out.rfind(save), out.rfind(set)) << "saved before they are set";
    if (given_back) {
        EXPECT_LT(out.rfind(set), out.rfind(restore));
    }
}

bool output_has(pty_screen& s, std::string_view what, int times) {
    return s.wait_until([&] { return count(s.output(), what) >= times; });
}

TEST(AltKeyModes, SetOnStartAndRestoredOnExit) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    expect_taken_and_given_back(s.output(), 1, false);
    s.send("\x1bx");
    EXPECT_EQ(s.wait_exit(), 0);
    expect_taken_and_given_back(s.output(), 1, true);
}

TEST(AltKeyModes, RestoredWhileSuspendedAndSetAgainAfter) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send_signal(SIGTSTP);
    ASSERT_TRUE(s.wait_stopped());
    ASSERT_TRUE(output_has(s, restore, 1));
    expect_taken_and_given_back(s.output(), 1, true);
    s.send_signal(SIGCONT);
    ASSERT_TRUE(output_has(s, set, 2));
    expect_taken_and_given_back(s.output(), 2, false);
    s.send("\x1bx");
    EXPECT_EQ(s.wait_exit(), 0);
    expect_taken_and_given_back(s.output(), 2, true);
}

TEST(AltKeyModes, RestoredWhileAShellCommandRunsAndSetAgainAfter) {
    pty_screen s({.rows = 25, .cols = 80, .env = {{"SHELL", "/bin/sh"}}, .args = {}});
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send("\x1b[21~");  // F10
    ASSERT_TRUE(s.wait_for_text(23, " Enter DOS Command :")) << s.row_text(23);
    s.send("cat\r");
    ASSERT_TRUE(s.wait_until([&] {
        const auto modes = s.terminal_modes();
        return !s.alternate_screen() && modes && (modes->c_lflag & ICANON);
    }));
    expect_taken_and_given_back(s.output(), 1, true);
    // The line comes back twice (echo, then cat) once cat is reading.
    s.send("ping\r");
    ASSERT_TRUE(s.wait_until([&] {
        const std::string out = s.printed_text();
        const auto first = out.find("ping");
        return first != std::string::npos && out.find("ping", first + 4) != std::string::npos;
    }));
    s.send("\x03");  // ends cat, and the editor takes the terminal again
    ASSERT_TRUE(output_has(s, set, 2));
    ASSERT_TRUE(s.wait_until([&] { return s.alternate_screen(); }));
    expect_taken_and_given_back(s.output(), 2, false);
}

TEST(AltKeyModes, RestoredWhenAFatalSignalEndsTheEditor) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send_signal(SIGABRT);
    s.wait_exit();
    EXPECT_TRUE(s.exited_by_signal());
    expect_taken_and_given_back(s.output(), 1, true);
}

}  // namespace
}  // namespace mivo::e2e
