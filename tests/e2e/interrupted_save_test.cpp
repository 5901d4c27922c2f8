// A save in place killed part of the way, on a file system without
// fallocate (ext2, loop-mounted): the copy of the old text is whole and on
// the disk before the file's first byte is written, and the first reopen
// says where it is; a copy cut short by the kill is never pointed at.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "e2e/loop_mount.h"
#include "e2e/pty_screen.h"
#include "support/scratch_files.h"

namespace mivo::e2e {
namespace {

namespace fs = std::filesystem;
using mivo::testing::read_file;

constexpr int message_row = 23;
constexpr const char* alt_f2 = "\x1b[1;3Q";

// Read without a buffer of the stream's own, so that each call sees the
// disk's page as it is now.
char first_byte(const std::string& name) {
    char c = 0;
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && pread(fd, &c, 1, 0) != 1) c = 0;
    if (fd >= 0) close(fd);
    return c;
}

// Whether the message row names `path`: whole, or its end after "...".
bool names(std::string said, const std::string& path) {
    while (!said.empty() && said.back() == ' ') said.pop_back();
    const auto dots = said.rfind("...");
    if (dots != std::string::npos) return path.ends_with(said.substr(dots + 3));
    return said.ends_with(path);
}

std::uint64_t size_of(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

class InterruptedSave : public ::testing::Test {
protected:
    void SetUp() override {
        if (disk.path.empty()) GTEST_SKIP() << disk.why_not;
        file = disk.path + "/big.txt";
        std::string line(99, 'o');
        line += '\n';
        {
            std::ofstream out(file, std::ios::binary);
            for (int i = 0; i < 200'000; ++i) out << line;  // 20 MB
        }
        original = read_file(file);
        // A second name: the save must write in place.
        fs::create_hard_link(file, disk.path + "/other-name.txt");
    }

    screen_options options() const {
        screen_options o;
        o.args = {file};
        o.env["XDG_STATE_HOME"] = disk.path + "/state";
        o.env["MIVO_MEMORY"] = "512M";
        return o;
    }

    // The copies of the old text in the state directory, under any name.
    std::vector<std::string> copies() const {
        std::vector<std::string> found;
        const std::string dir = disk.path + "/state/mivo";
        if (!fs::exists(dir)) return found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find("before-save") != std::string::npos)
                found.push_back(entry.path());
        return found;
    }

    // Alt-F2 after a typed X, and kill -9 as soon as `now()` holds (polled
    // without a pause); false when the save ended first.
    bool kill_during_save(const std::function<bool()>& now) {
        pty_screen s(options());
        s.start();
        EXPECT_TRUE(s.wait_for_text(0, "oooo", std::chrono::seconds(20))) << s.row_text(0);
        s.send("X");
        EXPECT_TRUE(s.wait_for_text(0, "Xooo")) << s.row_text(0);
        s.send(alt_f2);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!now() && std::chrono::steady_clock::now() < give_up) {
        }
        kill(s.pid(), SIGKILL);
        s.wait_exit();
        return !s.row_text(message_row).starts_with(" File Saved");
    }

    loop_mount disk{"ext2", 160};
    std::string file, original;
};

// Killed while the copy is made: the file is as it was (its time too, which
// reserving room changes on some file systems), the journal fits it, and no
// message names a copy that is not whole.
TEST_F(InterruptedSave, AKillWhileTheOldTextIsCopiedLeavesNoShortCopyNamed) {
    kill_during_save([&] {
        for (const std::string& copy : copies())
            if (const auto size = size_of(copy); size > 0 && size < original.size()) return true;
        return false;
    });
    EXPECT_TRUE(read_file(file) == original) << "the file as it was";
    // Where a load looks for the old text, nothing short stands.
    for (const std::string& copy : copies()) {
        if (!copy.ends_with(".partial")) {
            EXPECT_TRUE(read_file(copy) == original) << copy << " is cut short";
        }
    }
    pty_screen s(options());
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "oooo", std::chrono::seconds(20))) << s.row_text(0);
    // The file is as it was, its time too: the journal of the typing fits it.
    ASSERT_TRUE(s.wait_for_text(message_row, "Recover It ? (Y/N)")) << s.row_text(message_row);
    s.send("y");
    ASSERT_TRUE(s.wait_for_text(message_row, "Recovered")) << s.row_text(message_row);
    EXPECT_TRUE(s.wait_for_text(0, "Xooo")) << s.row_text(0);
    const std::string said = s.row_text(message_row);
    EXPECT_EQ(said.find("Old Text"), std::string::npos) << said;
}

// Killed once the file's first bytes are written: the first reopen says
// where the old text is, and that copy is whole.
TEST_F(InterruptedSave, AKillWhileTheFileIsWrittenIsToldAtTheFirstReopen) {
    kill_during_save([&] { return first_byte(file) == 'X'; });
    pty_screen s(options());
    s.start();
    ASSERT_TRUE(s.wait_for_text(message_row, "Old Text", std::chrono::seconds(20)))
        << s.row_text(message_row);
    const std::string said = s.row_text(message_row);
    bool named = false;
    for (const std::string& copy : copies()) {
        if (!names(said, copy)) continue;
        named = true;
        EXPECT_TRUE(read_file(copy) == original) << copy << " is not the old text";
    }
    EXPECT_TRUE(named) << said;
}

}  // namespace
}  // namespace mivo::e2e
