#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>

#include "file/crash_rescue.h"
#include "file/emergency_save.h"
#include "file/load.h"
#include "file/recovery_files.h"
#include "support/buffer_fixture.h"
#include "support/scratch_files.h"
#include "support/editor_harness.h"
#include "support/failing_file_io.h"

namespace mivo::testing {
namespace {

namespace fs = std::filesystem;

// A directory of its own for a test (removed afterwards), and its files by name.
struct scratch : scratch_dir {
    using scratch_dir::scratch_dir;
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
    fs::path dir{path};
};

TEST(EmergencySave, ModifiedBuffersGoBesideTheirFilesWithoutOverwriting) {
    const scratch dir("mivo-emergency");
    const std::string changed = dir / "changed.txt";
    const std::string clean = dir / "clean.txt";
    std::ofstream(changed + ".save") << "an older rescue\n";
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start({changed, clean});
    fill_buffer(h.ed, {"new text", "second"});
    count_as_unsaved(*h.ed.cur_buffer());  // the text the fixture put there is no file's
    const auto outcomes = save_unsaved_buffers(h.ed.files);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].buffer_name, changed);
    EXPECT_EQ(outcomes[0].written, changed + ".save.1");
    EXPECT_EQ(read_file(changed + ".save.1"), "new text\r\nsecond\r\n");
    EXPECT_EQ(read_file(changed + ".save"), "an older rescue\n");
    EXPECT_FALSE(fs::exists(clean + ".save"));
}

mode_t mode_of(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A recovery file is its owner's alone, and never more open than its file,
// whatever the umask would give a new file.
TEST(EmergencySave, RecoveryFilesAreNoMoreOpenThanTheirFiles) {
    const struct {
        mode_t file, rescued;
    } cases[] = {{0600, 0600}, {0640, 0600}, {0644, 0600}, {0666, 0600}, {0400, 0400}, {0, 0600}};
    const mode_t umask_before = umask(022);
    for (const auto& c : cases) {
        scratch dir("mivo-private");
        const std::string file = dir / "secret.txt";
        if (c.file != 0) {
            std::ofstream(file) << "pin 1234\n";
            ASSERT_EQ(chmod(file.c_str(), c.file), 0);
        }
        editor_harness h;
        h.start({file});
        h.type("x");
        const auto outcomes = save_unsaved_buffers(h.ed.files);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(mode_of(outcomes[0].written), c.rescued) << std::oct << "a file of " << c.file;
    }
    umask(umask_before);
}

std::string lines_of_text(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + " of the work\n";
    return text;
}

// A crash rescue whose writes fail part of the way leaves no short NAME.save
// that the next load would offer as the work: the short file is set aside as
// NAME.save.incomplete and the work goes to the user's recovery directory.
TEST(CrashRescue, AFileNotWrittenWholeIsSetAsideAndTheNextPlaceTakesTheWork) {
    scratch dir("mivo-crash"), state("mivo-crash-state");
    const std::string file = dir / "notes.txt";
    const std::string text = lines_of_text(20000);
    std::ofstream(file) << text;
    setenv("XDG_STATE_HOME", state.dir.c_str(), 1);
    failing_file_io io;
    io.fill_after(dir.dir.string(), 100'000);  // the file's disk is full
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.pc.use_files(io);
    h.start({file});
    h.type("X");
    crash_rescue_plan plan(h.ed.files);
    crash_rescue_plan::rescue(&plan);
    EXPECT_FALSE(fs::exists(file + ".save")) << "a short file is not left under the recovery name";
    EXPECT_EQ(fs::file_size(file + ".save.incomplete"), 100'000u);
    std::string flat = file;
    for (char& c : flat)
        if (c == '/') c = '%';
    EXPECT_EQ(read_file(state / ("mivo/" + flat + ".save")), "X" + text);
    EXPECT_EQ(mode_of(state / ("mivo/" + flat + ".save")) & 077, 0u);
    editor_harness later;
    later.start({file});
    EXPECT_EQ(later.message(), " A Newer Recovery File (.save) Exists For This File")
        << "the work is found where it went";
    unsetenv("XDG_STATE_HOME");
}

// A name too long for its .save: the crash rescue names the file in the state
// directory as a hang-up would, so the next load finds it.
TEST(CrashRescue, ANameTooLongForItsSuffixGoesWhereAHangUpWouldPutIt) {
    scratch dir("mivo-crash-long");
    const std::string file = dir / std::string(252, 'n');
    std::ofstream(file) << "old\n";
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    editor_harness h;
    h.start({file});
    h.type("X");
    crash_rescue_plan plan(h.ed.files);
    crash_rescue_plan::rescue(&plan);
    EXPECT_EQ(read_file(recovery_base_in(dir / "state/mivo", file)), "Xold\n");
    unsetenv("XDG_STATE_HOME");
}

// With every place full, nothing is left that a load would take for the work.
TEST(CrashRescue, WithEveryPlaceFullNoShortFileIsOffered) {
    scratch dir("mivo-crash-full");
    const std::string file = dir / "notes.txt";
    std::ofstream(file) << lines_of_text(20000);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    failing_file_io io;
    io.fill_after(dir.dir.string(), 50'000);
    editor_harness h;
    h.pc.use_files(io);
    h.start({file});
    h.type("X");
    crash_rescue_plan plan(h.ed.files);
    crash_rescue_plan::rescue(&plan);
    EXPECT_FALSE(fs::exists(file + ".save"));
    for (const auto& entry : fs::recursive_directory_iterator(dir.dir))
        if (entry.is_regular_file() && entry.path() != file) {
            EXPECT_NE(entry.path().string().find(".incomplete"), std::string::npos) << entry.path();
        }
    editor_harness later;
    later.start({file});
    EXPECT_EQ(later.message(), " File Loaded - OK");
    unsetenv("XDG_STATE_HOME");
    unsetenv("TMPDIR");
    setenv("HOME", home.c_str(), 1);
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
    const scratch dir("mivo-rescued");
    const std::string file = dir / "work.txt";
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
}

// A name whose .save would be too long for the directory goes to the user's
// state directory, under a name that keeps apart two deep paths ending alike,
// and the next load finds it there.
TEST(EmergencySave, ANameTooLongForItsSuffixIsKeptInTheStateDirectory) {
    const scratch top("mivo-long");
    const fs::path& dir = top.dir;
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
        count_as_unsaved(*h.ed.cur_buffer());  // the text the fixture put there is no file's
        const auto outcomes = save_unsaved_buffers(h.ed.files);
        ASSERT_EQ(outcomes.size(), 1u);
        const std::string written = outcomes[0].written;
        EXPECT_EQ(fs::path(written).parent_path(), dir / "state" / "mivo");
        EXPECT_LE(fs::path(written).filename().string().size(), 255u);
        EXPECT_EQ(read_file(written), "new text\n");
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
}

}  // namespace
}  // namespace mivo::testing
