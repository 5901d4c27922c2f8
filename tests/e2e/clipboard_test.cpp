// A block copied into a text register reaches the system clipboard through
// the terminal: here tmux with set-clipboard on, which keeps what OSC 52
// sends as a paste buffer (tmux show-buffer).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace mivo::e2e {
namespace {

namespace fs = std::filesystem;

bool tmux_installed() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

// One tmux server of its own (its own socket and configuration) running the
// editor on a file, in a detached 80 x 25 window.
class tmux_editor {
public:
    tmux_editor(const std::string& text, const std::string& settings) {
        std::string pattern = (fs::temp_directory_path() / "mivo-tmux-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        std::ofstream(dir_ + "/f.txt", std::ios::binary) << text;
        std::ofstream(dir_ + "/tmux.conf") << "set -g set-clipboard on\nset -sg escape-time 0\n";
        // Journals and recovery files stay in the test's directory, never the user's.
        tmux("-f '" + dir_ + "/tmux.conf' new-session -d -x 80 -y 25 \"MIVO_MEMORY=4M XDG_STATE_HOME='" +
             dir_ + "/state' " + settings + " '" + MIVO_BINARY + "' '" + dir_ + "/f.txt'\"");
    }
    ~tmux_editor() {
        tmux("kill-server");
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Runs tmux on this server; its standard output (errors dropped).
    std::string tmux(const std::string& args) const {
        const std::string command = "TERM=xterm-256color tmux -S '" + dir_ + "/sock' " + args + " 2>/dev/null";
        std::string out;
        if (std::FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }
    std::string screen() const { return tmux("capture-pane -p"); }

    // Polls until the screen shows `text`; false after a few seconds.
    bool wait_for(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    std::string buffer_after_copy() const {
        for (int i = 0; i < 200; ++i) {
            const std::string held = tmux("show-buffer");
            if (!held.empty()) return held;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return {};
    }

private:
    std::string dir_;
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
