// Every way out gives the terminal back: the alternate screen is left, the
// cursor and the line discipline are as they were, mouse reports are off.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

void expect_terminal_given_back(const pty_screen& s) {
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.mouse_mode(), 0);
}

TEST(Shutdown, AltXPrintsFarewellAndRestoresTerminal) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    auto running = s.terminal_modes();
    ASSERT_TRUE(running);
    EXPECT_FALSE(running->c_lflag & ICANON) << "raw while the editor runs";

    s.send("\x1bx");
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_NE(s.printed_text().find("Thank you for using Mivo"), std::string::npos) << s.printed_text();
    expect_terminal_given_back(s);
    auto modes = s.terminal_modes();
    ASSERT_TRUE(modes);
    EXPECT_TRUE(modes->c_lflag & ICANON);
    EXPECT_TRUE(modes->c_lflag & ECHO);
    EXPECT_TRUE(modes->c_lflag & ISIG);
    EXPECT_TRUE(modes->c_iflag & ICRNL);
}

// The farewell starts a line of its own wherever the program before left
// the terminal's cursor (git's hint has no line end), and no blank line
// where it was at a line's start; a terminal that never says where its cursor
// is gets a line begun all the same.
struct farewell_case {
    const char* name;
    std::string before;
    bool answers;
    int farewell_row;
};

void PrintTo(const farewell_case& c, std::ostream* out) { *out << c.name; }

class Farewell : public ::testing::TestWithParam<farewell_case> {};

TEST_P(Farewell, StartsALineOfItsOwn) {
    const farewell_case& c = GetParam();
    screen_options options;
    options.printed_before = c.before;
    options.answers = c.answers;
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send("\x1bx");
    EXPECT_EQ(s.wait_exit(), 0);
    const std::string first = c.before.substr(0, c.before.find_first_of("\r\n"));
    EXPECT_EQ(s.row_text(0).substr(0, first.size()), first);
    EXPECT_EQ(s.row_text(c.farewell_row).substr(0, 24), "Thank you for using Mivo") << s.row_text(0);
    for (int row = 1; row < c.farewell_row; ++row) EXPECT_EQ(s.row_text(row).find_first_not_of(' '), std::string::npos);
}

const farewell_case farewell_cases[] = {
    {"after_text_without_a_line_end", "hint: Waiting for your editor to close the file... ", true, 1},
    {"at_the_start_of_a_line", "done\n", true, 1},
    {"on_a_terminal_that_never_answers", "$ ", false, 1},
    {"at_a_line_start_on_a_terminal_that_never_answers", "done\n", false, 2},
};

INSTANTIATE_TEST_SUITE_P(Shutdown, Farewell, ::testing::ValuesIn(farewell_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Shutdown, HangUpEndsTheEditor) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.hang_up();
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_FALSE(s.exited_by_signal());
}

TEST(Shutdown, HangUpKeepsUnsavedWorkBesideTheFile) {
    screen_options options;
    options.args = {"notes.txt"};
    options.env["MIVO_NEWLINE"] = "CRLF";
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : notes.txt")) << s.row_text(24);
    s.send("kept");
    ASSERT_TRUE(s.wait_for_text(0, "kept")) << s.row_text(0);
    s.send_signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
    std::FILE* rescued = std::fopen((s.directory() + "/notes.txt.save").c_str(), "rb");
    ASSERT_NE(rescued, nullptr);
    char text[32] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, rescued);
    std::fclose(rescued);
    EXPECT_EQ(std::string(text, n), "kept\r\n");
}

TEST(Shutdown, TerminateSignalRestoresTerminal) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send_signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 0);
    expect_terminal_given_back(s);
}

TEST(Shutdown, InterruptAndQuitSignalsAreIgnored) {
    pty_screen s;
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send_signal(SIGINT);
    s.send_signal(SIGQUIT);
    s.send("\x13");  // still running and reading keys
    EXPECT_TRUE(s.wait_for_text(23, " Ignore Case in Searches")) << s.row_text(23);
}

}  // namespace
}  // namespace mivo::e2e
