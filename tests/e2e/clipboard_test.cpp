// A block copied into a text register reaches the system clipboard through
// the terminal: here tmux with set-clipboard on, which keeps what OSC 52
// sends as a paste buffer (tmux show-buffer).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/tmux_session.h"

namespace mivo::e2e {
namespace {

// The editor on a file f.txt holding `text`, in tmux with set-clipboard on.
class tmux_editor : public tmux_session {
public:
    tmux_editor(const std::string& text, const std::string& settings) : tmux_session("set -g set-clipboard on\n") {
        std::ofstream(dir() + "/f.txt", std::ios::binary) << text;
        // Journals and recovery files stay in the test's directory, never the user's.
        start("MIVO_MEMORY=4M XDG_STATE_HOME='" + dir() + "/state' XDG_CONFIG_HOME='" + dir() + "/config' " + settings + " '" + MIVO_BINARY + "' '" +
              dir() + "/f.txt'");
    }
    std::string buffer_after_copy() const {
        std::string held;
        wait_until([&] { return !(held = tmux("show-buffer")).empty(); });
        return held;
    }
};

TEST(ClipboardThroughTmux, ABlockCopiedToARegisterIsInTmuxShowBuffer) {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed (Debian package tmux)";
    const struct {
        const char* what;
        std::string text, settings, held;
    } cases[] = {
        {"UTF-8 text", "first line\nsecond caf\xc3\xa9\nthird\n", "MIVO_CHARSET=UTF-8",
         "first line\nsecond caf\xc3\xa9\n"},
        {"code page 437 text, sent as UTF-8", "first\r\ncaf\x82 \xcd\r\nthird\r\n", "MIVO_CHARSET=CP437",
         "first\ncaf\xc3\xa9 \xe2\x95\x90\n"},
    };
    for (const auto& c : cases) {
        tmux_editor t(c.text, c.settings);
        ASSERT_TRUE(t.wait_for("Row: 1 ")) << c.what << "\n" << t.screen();
        t.tmux("send-keys F7 Down F7 c 3");
        EXPECT_EQ(t.buffer_after_copy(), c.held) << c.what;
    }
}

TEST(ClipboardThroughTmux, MivoClipboardOffSendsNothing) {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed (Debian package tmux)";
    tmux_editor t("one\ntwo\n", "MIVO_CLIPBOARD=off");
    ASSERT_TRUE(t.wait_for("Row: 1 ")) << t.screen();
    t.tmux("send-keys F7 F7 c 3 F8 3");  // the copy, then an insert of it to know it is done
    ASSERT_TRUE(t.wait_for("Row: 1    / 3 ")) << t.screen();
    EXPECT_EQ(t.tmux("show-buffer"), "");
}

}  // namespace
}  // namespace mivo::e2e
