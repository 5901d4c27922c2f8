// The screen as wide as the terminal, as a user sees it in a 132 x 40 tmux
// pane and in an xterm of that size; MIVO_SCREEN=PC keeps the PC's 80
// columns on it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_screen.h"
#include "e2e/tmux_session.h"

namespace mivo::e2e {
namespace {

constexpr int wide = 132, tall = 40;

// The letter at 0-based position i is 'a' + i % 26, so a shorter result is always the start of a
// longer one: letters(131) is exactly what the first 131 columns of a letters(200) line must show.
std::string letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// Blank rows inside the text stay as empty strings, so an index is a screen row; a final line feed
// adds no extra row.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The pane's rows, each cut to the first `cols` bytes' worth of characters.
std::string pane_row(const tmux_session& t, int row) {
    const std::vector<std::string> rows = lines_of(t.screen());
    // A row the capture does not hold reads as empty, so a wait_until that polls it goes on
    // waiting instead of indexing past the end.
    return row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : std::string();
}

// The editor on `file` of the session's directory, with no settings of the user's.
std::string editor_command(const tmux_session& t, const std::string& settings, const std::string& file) {
    // The settings stand after the empty MIVO_TABS and MIVO_SCREEN because the shell lets the
    // later assignment win: "MIVO_SCREEN=PC" replaces the empty one. The cd lets a bare file name
    // reach the session's directory.
    return "cd '" + t.dir() + "' && HOME='" + t.dir() + "' XDG_STATE_HOME='" + t.dir() + "/state' XDG_CONFIG_HOME='" +
           t.dir() + "/config' MIVO_MEMORY=4M MIVO_EDITORCONFIG=off MIVO_TABS= MIVO_SCREEN= " + settings + " '" +
           MIVO_BINARY + "' '" + file + "'";
}

TEST(WideScreen, ALongLineInATmuxPaneOfOneHundredAndThirtyTwoColumns) {
    if (!tmux_installed()) GTEST_SKIP() << "needs tmux (Debian package tmux)";
    tmux_session t("");
    std::ofstream(t.dir() + "/long.txt") << letters(200) << "\n";
    t.start(editor_command(t, "", "long.txt"), wide, tall);
    ASSERT_TRUE(t.wait_for("File Loaded - OK")) << t.screen();
    // The mark takes the last column, which leaves 131 for text.
    EXPECT_EQ(pane_row(t, 0), letters(wide - 1) + "»");
    const std::string status = pane_row(t, tall - 1);
    EXPECT_TRUE(status.starts_with(" Row: 1    / 1      Col:  1     MEM:  ")) << status;
    EXPECT_EQ(status.substr(46, 21), "IAsD  File : long.txt") << "where the fields stand at 80 columns";

    // The keys reach the editor asynchronously, so the row is checked only once the status row
    // shows the new column.
    t.tmux("send-keys End");
    ASSERT_TRUE(t.wait_until([&] { return pane_row(t, tall - 1).find("Col:  201") != std::string::npos; }))
        << t.screen();
    // With the cursor past letter 200, the row is the mark and the 126 letters from index 74 on,
    // which puts the cursor in the pane's 128th column.
    EXPECT_EQ(pane_row(t, 0), "«" + letters(200).substr(200 - (wide - 6)));

    t.tmux("send-keys Home");
    // The blank after the 1 keeps columns such as 121 from matching. The view must be back at the
    // left before the click, or screen column 121 would stand for a later text column.
    ASSERT_TRUE(t.wait_until([&] { return pane_row(t, tall - 1).find("Col:  1 ") != std::string::npos; }));
    // tmux hands the application's mouse reports on as they come.
    t.tmux("send-keys -l '\x1b[<0;121;1M\x1b[<0;121;1m'");
    EXPECT_TRUE(t.wait_until([&] { return pane_row(t, tall - 1).find("Col:  121") != std::string::npos; }))
        << t.screen();
    t.tmux("send-keys M-x");
    EXPECT_TRUE(t.wait_until([&] { return t.command_ended(); })) << t.screen();
}

TEST(WideScreen, ThePcScreenKeepsEightyColumnsInAWidePane) {
    if (!tmux_installed()) GTEST_SKIP() << "needs tmux (Debian package tmux)";
    tmux_session t("");
    std::ofstream(t.dir() + "/long.txt") << letters(200) << "\n";
    t.start(editor_command(t, "MIVO_SCREEN=PC", "long.txt"), wide, tall);
    ASSERT_TRUE(t.wait_for("File Loaded - OK")) << t.screen();
    EXPECT_EQ(pane_row(t, 0), letters(80)) << "no mark, nothing beyond column 80";
    t.tmux("send-keys M-x");
    EXPECT_TRUE(t.wait_until([&] { return t.command_ended(); })) << t.screen();
}

TEST(WideScreen, MarksInTheStrayColourAndTheStatusRowToTheEdge) {
    // No file is named, so the editor starts on NEWFILE and long.txt comes in through F3.
    pty_screen s({.rows = tall, .cols = wide, .env = {{"MIVO_SCREEN", ""}}, .args = {}});
    s.start();
    ASSERT_TRUE(s.wait_for_text(tall - 1, "File : NEWFILE")) << s.row_text(tall - 1);
    std::ofstream(s.directory() + "/long.txt") << letters(200) << "\n";
    s.send("\x1bOR");  // F3
    ASSERT_TRUE(s.wait_for_text(tall - 2, "File to Load")) << s.row_text(tall - 2);
    s.send("long.txt\r");
    // The colour checks below read the screen once without waiting, so the text must be there
    // first.
    ASSERT_TRUE(s.wait_for_text(0, "abc")) << s.row_text(0);
    EXPECT_EQ(s.text_at(0, wide - 1, 1), "»");
    EXPECT_EQ(s.fg(0, wide - 1), 12) << "light red";
    EXPECT_EQ(s.bg(0, wide - 1), 1) << "on the text's blue";
    EXPECT_EQ(s.bg(tall - 1, wide - 1), 7) << "the status row's colours to its end";
    EXPECT_EQ(s.bg(tall - 2, wide - 1), 1) << "the message row's";
}

}  // namespace
}  // namespace mivo::e2e
