// One tmux server of its own (its own socket and configuration, in a fresh
// directory removed afterwards) running one command in a detached window
// (80 x 25 unless given): the editor as a user runs it inside tmux, read
// back with capture-pane.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace mivo::e2e {

inline bool tmux_installed() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

class tmux_session {
public:
    // The directory first (make_directory), then the server: the command may
    // name files in it.
    explicit tmux_session(const std::string& conf) {
        std::string pattern = (std::filesystem::temp_directory_path() / "mivo-tmux-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        std::ofstream(dir_ + "/tmux.conf") << "set -sg escape-time 0\n" << conf;
    }
    ~tmux_session() {
        tmux("kill-server");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    tmux_session(const tmux_session&) = delete;
    tmux_session& operator=(const tmux_session&) = delete;

    const std::string& dir() const { return dir_; }
    // Starts the window running `command` (a shell command line); the pane
    // stays after it ends, so that its screen can still be read.
    void start(const std::string& command, int cols = 80, int rows = 25) const {
        tmux("-f '" + dir_ + "/tmux.conf' new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
             " \"" + command + "\" \\; set-option -g remain-on-exit on");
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

    // Polls until done() holds; false after a few seconds.
    template <class Done>
    bool wait_until(Done done) const {
        for (int i = 0; i < 200; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    bool wait_for(const std::string& text) const {
        return wait_until([&] { return screen().find(text) != std::string::npos; });
    }
    bool command_ended() const { return tmux("display-message -p '#{pane_dead}'").starts_with("1"); }

private:
    std::string dir_;
};

}  // namespace mivo::e2e
