// Mivo as git's editor, in tmux as a user runs it: git prints its hint
// without a line end and waits; the editor's farewell must not join it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/tmux_session.h"

namespace mivo::e2e {
namespace {

bool git_installed() { return std::system("git --version > /dev/null 2>&1") == 0; }

TEST(GitEditor, TheFarewellAndGitsHintAreOnLinesOfTheirOwn) {
    if (!tmux_installed() || !git_installed()) GTEST_SKIP() << "needs tmux and git (Debian packages tmux, git)";
    tmux_session t("");
    const std::string repo = t.dir() + "/repo";
    const std::string git = "git -C '" + repo + "' ";
    ASSERT_EQ(std::system(("git init -q '" + repo + "' && " + git + "config user.name Tester && " + git +
                           "config user.email tester@example.invalid").c_str()),
              0);
    std::ofstream(repo + "/notes.txt") << "notes\n";
    ASSERT_EQ(std::system((git + "add notes.txt").c_str()), 0);
    // HOME and XDG_STATE_HOME in the test's directory: no settings, journals
    // or git configuration of the user's.
    t.start("HOME='" + t.dir() + "' XDG_STATE_HOME='" + t.dir() + "/state' MIVO_MEMORY=4M GIT_EDITOR='" +
            MIVO_BINARY + "' " + git + "commit -q");
    ASSERT_TRUE(t.wait_for("COMMIT_EDITMSG")) << t.screen();
    t.tmux("send-keys -l 'First notes'");
    ASSERT_TRUE(t.wait_for("First notes")) << t.screen();
    t.tmux("send-keys F2");  // save and close the only buffer: the editor ends
    ASSERT_TRUE(t.wait_until([&] { return t.command_ended(); })) << t.screen();

    // With its history: a dead pane's notice may push the first row up.
    const std::string shown = t.tmux("capture-pane -p -S -100");
    std::istringstream screen(shown);
    bool hint = false, farewell = false;
    for (std::string line; std::getline(screen, line);) {
        const bool has_hint = line.find("hint: Waiting for your editor") != std::string::npos;
        const bool has_farewell = line.find("Thank you for using Mivo") != std::string::npos;
        EXPECT_FALSE(has_hint && has_farewell) << line;
        if (has_hint) {
            EXPECT_TRUE(line.starts_with("hint: ")) << line;
        }
        if (has_farewell) {
            EXPECT_TRUE(line.starts_with("Thank you for using Mivo")) << line;
        }
        hint = hint || has_hint;
        farewell = farewell || has_farewell;
    }
    EXPECT_TRUE(hint) << shown;
    EXPECT_TRUE(farewell) << shown;
    FILE* log = popen((git + "log -1 --format=%s").c_str(), "r");
    ASSERT_NE(log, nullptr);
    char subject[64] = {};
    EXPECT_NE(std::fgets(subject, sizeof subject, log), nullptr);
    pclose(log);
    EXPECT_EQ(std::string(subject), "First notes\n") << "committed with the message typed";
}

}  // namespace
}  // namespace mivo::e2e
