#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "file/emergency_save.h"
#include "file/recovery_files.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EmergencySave, ModifiedBuffersGoBesideTheirFilesWithoutOverwriting) {
    const fs::path dir = fs::temp_directory_path() / ("mivo-emergency-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string changed = (dir / "changed.txt").string();
    const std::string clean = (dir / "clean.txt").string();
    std::ofstream(changed + ".save") << "an older rescue\n";
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start({changed, clean});
    fill_buffer(h.ed, {"new text", "second"});
    h.ed.cur_buffer()->unsaved = true;  // the text the fixture put there is no file's
    const auto written = save_unsaved_buffers(h.ed.files);
    ASSERT_EQ(written, std::vector<std::string>{changed + ".save.1"});
    EXPECT_EQ(read_file(changed + ".save.1"), "new text\r\nsecond\r\n");
    EXPECT_EQ(read_file(changed + ".save"), "an older rescue\n");
    EXPECT_FALSE(fs::exists(clean + ".save"));
    fs::remove_all(dir);
}

void set_age(const std::string& name, int seconds_ago) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds_ago;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}

// The lost work of an earlier session is there: the load says so, until the
// file is newer than its recovery file.
TEST(EmergencySave, OpeningAFileWithANewerRecoveryFileSaysSo) {
    const fs::path dir = fs::temp_directory_path() / ("mivo-rescued-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "work.txt").string();
    std::ofstream(file) << "old\n";
    std::ofstream(file + ".save") << "old and new\n";
    set_age(file, 60);
    {
        editor_harness h;
        h.start({file});
        EXPECT_EQ(h.message(), " A Newer Recovery File (.save) Exists For This File");
    }
    set_age(file + ".save", 120);
    {
        editor_harness h;
        h.start({file});
        EXPECT_EQ(h.message(), " File Loaded - OK");
    }
    fs::remove_all(dir);
}

// A name whose .save would be too long for the directory goes to the user's
// state directory, under a name that keeps apart two deep paths ending alike,
// and the next load finds it there.
TEST(EmergencySave, ANameTooLongForItsSuffixIsKeptInTheStateDirectory) {
    const fs::path dir = fs::temp_directory_path() / ("mivo-long-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path deep = dir / std::string(120, 'p');
    fs::create_directories(deep);
    const std::string file = (deep / std::string(252, 'n')).string();
    std::ofstream(file) << "old\n";
    set_age(file, 60);
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    {
        editor_harness h;
        h.start({file});
        fill_buffer(h.ed, {"new text"});
        h.ed.cur_buffer()->unsaved = true;  // the text the fixture put there is no file's
        const auto written = save_unsaved_buffers(h.ed.files);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(fs::path(written[0]).parent_path(), dir / "state" / "mivo");
        EXPECT_LE(fs::path(written[0]).filename().string().size(), 255u);
        EXPECT_EQ(read_file(written[0]), "new text\n");
    }
    {
        editor_harness h;
        h.start({file});
        EXPECT_EQ(h.message(), " A Newer Recovery File (.save) Exists For This File");
    }
    const std::string other = "/elsewhere" + file.substr(file.find("/mivo-long-"));
    EXPECT_NE(recovery_base_in("/state", file), recovery_base_in("/state", other));
    EXPECT_EQ(recovery_base_in("/state", "/home/me/notes.txt"), "/state/%home%me%notes.txt.save")
        << "a short path keeps its plain name";
    unsetenv("XDG_STATE_HOME");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mivo::testing
