// save_file: the bytes that reach the disk, and that a failed save leaves the
// old file as it was, whatever kind of name it is saved under.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/file_fixture.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"
#include "file/save.h"

namespace mivo::testing {
namespace {

// Saves the current buffer's whole text as F2 and Alt-F2 do.
int save_all(editor& ed, const std::string& name) {
    edit_buffer& b = *ed.cur_buffer();
    // Line numbers start at 1 and the range includes both ends, so 1 to line_count() covers the
    // whole buffer. The tests read the result as 1 for a finished save and 0 for a failed one.
    return save_file(ed.files, name, b, 1, b.line_count());
}

// One row: on_disk is loaded, saved is what must be there after saving untouched text. cp437
// defaults to false, so a row names it only when it turns UTF-8 off.
struct round_trip_case {
    const char* name;
    std::string on_disk;
    std::string saved;
    bool cp437 = false;
};

// gtest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failure would dump the raw bytes of the row.
void PrintTo(const round_trip_case& c, std::ostream* out) { *out << c.name; }

// The two Ctrl-Z rows start from the same kind of text. In code page 437 the \x1a and what follows
// are dropped, so "to here" ends up as a last line without an end; in UTF-8 the byte survives.
const round_trip_case round_trips[] = {
    {"BareLineFeedsStayBare", "int main() {\n\treturn 0;\n}\n", "int main() {\n\treturn 0;\n}\n"},
    {"CarriageReturnLineFeedsStay", "a\r\nb\r\n\r\n", "a\r\nb\r\n\r\n"},
    {"MissingFinalNewlineStaysMissing", "a\nb", "a\nb"},
    {"MixedEndsStayMixed", "a\r\nb\nc\rd", "a\r\nb\nc\rd"},
    {"NothingAfterCtrlZInCodePage437", "keep\r\nto here\x1a gone\r\n", "keep\r\nto here", true},
    {"CtrlZIsTextInUtf8", "keep\r\nto here\x1a kept\r\n", "keep\r\nto here\x1a kept\r\n"},
    {"LongLineComesBackWhole", std::string(600, 'x') + "\n", std::string(600, 'x') + "\n"},
};

// file_test is already a gtest fixture, so only the parameter interface is mixed in; TestWithParam
// would bring a second testing::Test base.
class RoundTrip : public file_test, public ::testing::WithParamInterface<round_trip_case> {};

TEST_P(RoundTrip, SavedBytesFollowTheFilesLineEnds) {
    write("f.txt", GetParam().on_disk);
    editor_harness h;
    // Set before start(), which is given the file to load: the encoding decides whether Ctrl-Z
    // ends the text.
    h.ed.utf8_text = !GetParam().cp437;
    h.start({path("f.txt")});
    EXPECT_EQ(save_all(h.ed, path("f.txt")), 1);
    EXPECT_EQ(read("f.txt"), GetParam().saved);
    EXPECT_EQ(h.message_row().substr(0, 17), " File Saved - OK ");
    EXPECT_EQ(entries(), std::vector<std::string>{"f.txt"}) << "no temporary file left";
}

// The row's name becomes part of the test's name, so names in the table must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Save, RoundTrip, ::testing::ValuesIn(round_trips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(file_test, ARealSourceFileComesBackByteForByte) {
    const std::string source = read_file(__FILE__);  // a real source file: this one
    // An empty or very short source would let the comparisons below pass while proving almost
    // nothing.
    ASSERT_GT(source.size(), 1000u);
    std::string dos;
    // Expects the source to have bare line feeds; one that already had CR LF would turn into CR CR
    // LF here.
    for (char c : source) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& bytes : {source, dos}) {
        write("src.cpp", bytes);
        editor_harness h;
        h.start({path("src.cpp")});
        ASSERT_EQ(save_all(h.ed, path("src.cpp")), 1);
        EXPECT_EQ(read("src.cpp"), bytes);
    }
}

TEST_F(file_test, NewBufferIsWrittenWithCarriageReturnLineFeed) {
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start({});
    EXPECT_EQ(save_all(h.ed, path("new.txt")), 1);
    // An empty buffer still counts as one empty line, so saving it writes a single line end and
    // not a file of zero bytes.
    EXPECT_EQ(read("new.txt"), "\r\n");
    fill_buffer(h.ed, {"one", "two"});
    EXPECT_EQ(save_all(h.ed, path("new.txt")), 1);
    EXPECT_EQ(read("new.txt"), "one\r\ntwo\r\n");
    struct stat st;
    ASSERT_EQ(stat(path("new.txt").c_str(), &st), 0);
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "as any new file";
}

TEST_F(file_test, ARunOfLinesIsWrittenFromFirstToLastEachWithItsEnd) {
    write("f.txt", "a\nb\r\nc\nd");
    editor_harness h;
    h.start({path("f.txt")});
    const edit_buffer& b = *h.ed.cur_buffer();
    EXPECT_EQ(save_file(h.ed.files, path("run.txt"), b, 2, 3), 1);
    EXPECT_EQ(read("run.txt"), "b\r\nc\n");
    EXPECT_EQ(save_file(h.ed.files, path("run.txt"), b, 3, 4), 1);
    EXPECT_EQ(read("run.txt"), "c\nd");
}

TEST_F(file_test, SavingKeepsPermissionsAndReplacesTheFileWhole) {
    write("f.txt", "old\n", 0640);
    struct stat before;
    ASSERT_EQ(stat(path("f.txt").c_str(), &before), 0);
    editor_harness h;
    h.start({path("f.txt")});
    fill_buffer(h.ed, {"new text"});
    ASSERT_EQ(save_all(h.ed, path("f.txt")), 1);
    struct stat after;
    ASSERT_EQ(stat(path("f.txt").c_str(), &after), 0);
    // The mask 07777 also takes in the set-user-ID, set-group-ID and sticky bits, so a save that
    // added one of them would fail here.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the name";
    EXPECT_EQ(read("f.txt"), "new text\n");
}

TEST_F(file_test, ASymbolicLinkStaysALinkAndItsTargetIsSaved) {
    mkdir(path("real").c_str(), 0755);
    write("real/target.txt", "old\n");
    // A relative target is resolved from the directory that holds the link, not from the working
    // directory.
    ASSERT_EQ(symlink("real/target.txt", path("link.txt").c_str()), 0);
    editor_harness h;
    h.start({path("link.txt")});
    fill_buffer(h.ed, {"through the link"});
    ASSERT_EQ(save_all(h.ed, path("link.txt")), 1);
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(lstat(path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read("real/target.txt"), "through the link\n");
    EXPECT_EQ(entries(), (std::vector<std::string>{"link.txt", "real"}));
}

TEST_F(file_test, ADanglingLinkCreatesItsTarget) {
    ASSERT_EQ(symlink("made.txt", path("link.txt").c_str()), 0);
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start({path("link.txt")});
    ASSERT_EQ(save_all(h.ed, path("link.txt")), 1);
    EXPECT_EQ(read("made.txt"), "\r\n");
    struct stat st;
    ASSERT_EQ(lstat(path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(file_test, AFileWithOtherHardLinksIsWrittenInPlace) {
    write("f.txt", "old old old\n");
    // Both names share one inode. Renaming a new file over f.txt would leave other.txt with the
    // old text, so the save has to write into the existing file.
    ASSERT_EQ(link(path("f.txt").c_str(), path("other.txt").c_str()), 0);
    editor_harness h;
    h.start({path("f.txt")});
    fill_buffer(h.ed, {"new"});
    ASSERT_EQ(save_all(h.ed, path("f.txt")), 1);
    EXPECT_EQ(read("f.txt"), "new\n") << "shorter than before: cut to size";
    EXPECT_EQ(read("other.txt"), "new\n") << "the link still shares the file";
}

TEST_F(file_test, FifoWithoutReaderAndDirectoryCannotBeOpened) {
    // Opening a FIFO for writing normally waits for a reader, so a save that opened it in blocking
    // mode would hang this test instead of failing.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    mkdir(path("dir").c_str(), 0755);
    for (const char* name : {"pipe", "dir", "missing-dir/f.txt"}) {
        // A fresh harness for each name, so a message left by the previous failure can't satisfy
        // the check.
        editor_harness h;
        h.start({});
        EXPECT_EQ(save_all(h.ed, path(name)), 0) << name;
        EXPECT_EQ(h.message_row().substr(0, 19), " Error Opening File") << name;
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"dir", "pipe"}));
}

TEST_F(file_test, DeviceThatIsFullGetsDiskFull) {
    editor_harness h;
    h.start({});
    // On Linux this device opens normally but refuses writes with ENOSPC, which is why the message
    // differs from the one for a failed open.
    EXPECT_EQ(save_all(h.ed, "/dev/full"), 0);
    EXPECT_EQ(h.message_row().substr(0, 19), " Sorry....Disk Full");
}

// A write that fails part-way, as on a full disk: the file size limit.
class size_limit {
public:
    explicit size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Passing the limit raises SIGXFSZ, which kills the process by default. Once it is
        // ignored, the write fails with EFBIG and the save can handle the error.
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    sighandler_t previous_;
};

TEST_F(file_test, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    write("f.txt", "precious\n");
    write("linked.txt", "also precious\n");
    ASSERT_EQ(link(path("linked.txt").c_str(), path("second-name.txt").c_str()), 0);
    editor_harness h;
    h.start({path("f.txt")});
    // 2000 lines of 100 bytes make at least 200,000 bytes, well beyond the limit of 65,536 set
    // below, so the failure comes part-way through the text.
    std::vector<std::string> big(2000, std::string(100, 'b'));
    fill_buffer(h.ed, big);
    for (const char* name : {"f.txt", "linked.txt"}) {
        // Lives for one pass of the loop, so the limit is lifted before the files are read back.
        // The first name is an ordinary file, the second has another hard link and takes the
        // in-place path.
        size_limit limit(64 * 1024);
        EXPECT_EQ(save_all(h.ed, path(name)), 0) << name;
        EXPECT_EQ(h.message_row().substr(0, 19), " Sorry....Disk Full") << name;
    }
    EXPECT_EQ(read("f.txt"), "precious\n");
    EXPECT_EQ(read("linked.txt"), "also precious\n") << "space is reserved before writing in place";
    EXPECT_EQ(entries(), (std::vector<std::string>{"f.txt", "linked.txt", "second-name.txt"}));
    EXPECT_TRUE(h.ed.save_reserve.held()) << "taken again after a failed save";
}

TEST_F(file_test, AReadOnlyFileIsNotReplaced) {
    write("ro.txt", "read only\n", 0444);
    give_to_unprivileged("");
    give_to_unprivileged("ro.txt");
    // Root may write a file whatever its mode, so the save must run without privileges for 0444 to
    // count. The lambda's result tells which check failed: 1 for the save's return value, 2 for
    // the message.
    const int failed = as_unprivileged([&] {
        editor_harness h;
        h.start({path("ro.txt")});
        fill_buffer(h.ed, {"changed"});
        if (save_all(h.ed, path("ro.txt")) != 0) return 1;
        if (h.message_row().substr(0, 19) != " Error Opening File") return 2;
        return 0;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(read("ro.txt"), "read only\n");
}

TEST_F(file_test, AWritableFileInAReadOnlyDirectoryIsWrittenInPlace) {
    write("f.txt", "old\n", 0644);
    give_to_unprivileged("f.txt");
    // Root's directory (or, without root, our own made read-only): no new
    // file can be created in it, but the file itself may be written.
    chmod(dir().c_str(), geteuid() == 0 ? 0755 : 0555);
    const int failed = as_unprivileged([&] {
        editor_harness h;
        h.start({path("f.txt")});
        fill_buffer(h.ed, {"in place"});
        if (save_all(h.ed, path("f.txt")) != 1) return 1;
        if (h.message_row().substr(0, 16) != " File Saved - OK") return 2;
        return 0;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(read("f.txt"), "in place\n");
}

TEST_F(file_test, AnotherUsersFileInAStickyDirectoryIsWrittenInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a second user";
    write("shared.txt", "old\n", 0666);  // root's, writable by all, in a directory like /tmp
    // With the sticky bit, anyone may create files here, but only a file's owner, the directory's
    // owner or root may rename over or remove it. Replacing shared.txt is therefore refused, while
    // its mode 0666 still allows writing into it.
    chmod(dir().c_str(), 01777);
    const int failed = as_unprivileged([&] {
        editor_harness h;
        h.start({path("shared.txt")});
        fill_buffer(h.ed, {"from nobody"});
        return save_all(h.ed, path("shared.txt")) == 1 ? 0 : 1;
    });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(read("shared.txt"), "from nobody\n");
    struct stat st;
    ASSERT_EQ(stat(path("shared.txt").c_str(), &st), 0);
    // A replacement file would belong to the unprivileged user who made it, so an owner of 0 shows
    // that the original inode was kept.
    EXPECT_EQ(st.st_uid, 0u) << "still root's file";
    EXPECT_EQ(entries(), std::vector<std::string>{"shared.txt"});
}

}  // namespace
}  // namespace mivo::testing
