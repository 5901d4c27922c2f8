// An editor on files of a scratch directory, with its journals in a state
// directory of the test's own, and kill -9 for it: what the journal tests of
// the real binary share.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/pty_screen.h"
#include "support/scratch_files.h"

namespace mivo::e2e {

using mivo::testing::read_file;
using mivo::testing::scratch_dir;

namespace fs = std::filesystem;

inline constexpr int message_row = 23;
inline const char* const question = "Unsaved Work of an Ended Session Found - Recover It ? (Y/N)";

inline std::vector<std::string> journals_in(const std::string& dir) {
    std::vector<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".mj") names.push_back(entry.path());
    return names;
}

// Lines of typing, as a user would: words, then Enter.
inline std::vector<std::string> lines_of_typing(char tag, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(std::string(1, tag) + " line " + std::to_string(i) +
                        " the quick brown fox jumps");
    return lines;
}

class KilledEditor : public ::testing::Test {
protected:
    screen_options options_for(const std::vector<std::string>& files) const {
        screen_options options;
        options.args = files;
        options.env["XDG_STATE_HOME"] = state.path;
        options.env["MIVO_MEMORY"] = "64M";
        return options;
    }
    std::string journal_dir() const { return state.path + "/mivo"; }

    // A file of one line, an editor started on it that types `typed` at its
    // start, and kill -9 as soon as the screen shows it.
    std::string killed_while_typing(const std::string& name, const std::string& line,
                                    const std::string& typed) {
        const std::string file = dir.path + "/" + name;
        std::ofstream(file) << line << "\n";
        pty_screen s(options_for({file}));
        s.start();
        EXPECT_TRUE(s.wait_for_text(0, line)) << s.row_text(0);
        s.send(typed);
        EXPECT_TRUE(s.wait_for_text(0, typed + line)) << s.row_text(0);
        kill(s.pid(), SIGKILL);
        EXPECT_EQ(s.wait_exit(), -1);
        return file;
    }

    scratch_dir dir{"mivo-journal"}, state{"mivo-journal"};
};

}  // namespace mivo::e2e
