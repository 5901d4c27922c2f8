// A fault at every write: each operation that writes a file is run once as it
// is, to count the file calls it makes, then once for each of those calls
// with that call failing (ENOSPC, EIO, EINTR, a short write), and once with
// the process killed there (in a child). Each time the file holds its old
// text or its new text, never a mix; the user is told of every failure; and
// what is left gives the work back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "file/emergency_save.h"
#include "file/journal_format.h"
#include "file/macro_file.h"
#include "support/file_fixture.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"
#include "support/failing_file_io.h"

namespace mivo::testing {
namespace {

using fault = failing_file_io::fault;

struct failure {
    fault what;
    int error;
};
constexpr failure failures[] = {
    {fault::error, ENOSPC}, {fault::error, EIO}, {fault::error, EINTR}, {fault::short_write, 0}};

// Some 1.2 MB of lines: a save writes it in two pieces.
std::string big_text() {
    std::string text;
    for (int i = 0; text.size() < 1'200'000; ++i)
        text += "line " + std::to_string(i) + " of the text that a fault must not cut short\n";
    return text;
}

// What a file holds, for a report: the old text, the new one, or neither.
std::string which(const std::string& bytes, const std::string& old_text, const std::string& new_text) {
    if (bytes == old_text) return "the old text";
    if (bytes == new_text) return "the new text";
    return "neither text (" + std::to_string(bytes.size()) + " bytes)";
}

// The directories live on a memory file system where there is one: the
// operations are run some hundred times, and what they do on a disk does not
// change with where the disk is. The user's state directory is the test's
// own `state`.
class FaultAtEveryWrite : public file_test {
protected:
    void SetUp() override {
        const char* tmpdir = std::getenv("TMPDIR");
        saved_tmpdir_ = tmpdir ? tmpdir : "";
        if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
        file_test::SetUp();
        setenv("XDG_STATE_HOME", path("state").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_STATE_HOME");
        file_test::TearDown();
        if (saved_tmpdir_.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    }

    // An editor on the file `name` with its file calls going through `io`,
    // and an X typed at the start of its text.
    std::unique_ptr<editor_harness> editing(failing_file_io& io, const std::string& name) const {
        auto h = std::make_unique<editor_harness>();
        h->pc.use_files(io);
        h->start({path(name)});
        h->type("X");
        return h;
    }

    // The file holds its old text or its new one, whole.
    void expect_old_or_new(const std::string& name, const std::string& old_text,
                           const std::string& new_text, const std::string& what) const {
        const std::string bytes = read(name);
        EXPECT_TRUE(bytes == old_text || bytes == new_text)
            << what << ": " << name << " holds " << which(bytes, old_text, new_text);
    }

    // One run of an operation: `io` carries the fault, `what` says which for
    // reports. Returns the calls the operation made (before the checks that
    // follow it make their own); a run that the fault kills never returns.
    using attempt = std::function<int(failing_file_io& io, const std::string& what)>;

    // Runs `run` with no fault and returns the calls it made; then once for
    // each call and failure, each in a fresh directory.
    void fail_every_call(const attempt& run) {
        int calls = 0;
        {
            empty_directory();
            failing_file_io io;
            calls = run(io, "no fault");
        }
        ASSERT_GT(calls, 0);
        for (int n = 1; n <= calls; ++n) {
            for (const failure& f : failures) {
                empty_directory();
                failing_file_io io;
                io.fail_call(n, f.what, f.error);
                run(io, describe(n, f, calls));
            }
        }
        counted_ = calls;
    }

    // Kills a child at each of the calls fail_every_call counted, then runs
    // `check` on what it left.
    void kill_at_every_call(const attempt& run, const std::function<void(const std::string&)>& check) {
        ASSERT_GT(counted_, 0) << "fail_every_call counts the calls first";
        for (int n = 1; n <= counted_; ++n) {
            empty_directory();
            const std::string what = "killed at call " + std::to_string(n) + " of " + std::to_string(counted_);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                failing_file_io io;
                io.fail_call(n, fault::end_process);
                run(io, what);
                _exit(0);  // not reached when the call was made
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what;
            check(what);
        }
    }

    void empty_directory() {
        for (const std::string& name : entries()) std::filesystem::remove_all(path(name));
    }

    static std::string describe(int n, const failure& f, int calls) {
        return std::string(fault_name(f.what, f.error)) + " at call " + std::to_string(n) + " of " +
               std::to_string(calls);
    }

private:
    int counted_ = 0;
    std::string saved_tmpdir_;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

bool says_saved(const std::string& message) { return message == " File Saved - OK"; }
bool says_failed(const std::string& message) {
    return message == " Sorry....Disk Full" || message == " Error Opening File";
}

// Alt-F2 over a file of one link: the text goes to a temporary file that is
// renamed over the old one.
TEST_F(FaultAtEveryWrite, SavingLeavesTheOldTextOrTheNew) {
    const std::string old_text = big_text(), new_text = "X" + old_text;
    const attempt run = [&](failing_file_io& io, const std::string& what) {
        write("f.txt", old_text);
        const auto editor = editing(io, "f.txt");
        editor_harness& h = *editor;
        h.keys({key::alt_f2});
        const int calls = io.calls();
        const std::string bytes = read("f.txt"), told = h.message();
        expect_old_or_new("f.txt", old_text, new_text, what);
        EXPECT_TRUE(says_saved(told) ? bytes == new_text : says_failed(told)) << what << ": " << told;
        EXPECT_EQ(entries(), std::vector<std::string>{"f.txt"}) << what << ": nothing else is left";
        // The work is still in the buffer: the next save writes it.
        io.fail_call(0, fault::none);
        h.keys({key::alt_f2});
        EXPECT_TRUE(says_saved(h.message())) << what << ": " << h.message();
        EXPECT_TRUE(read("f.txt") == new_text) << what;
        return calls;
    };
    fail_every_call(run);
    kill_at_every_call(run, [&](const std::string& what) { expect_old_or_new("f.txt", old_text, new_text, what); });
}

// Alt-F2 over a file with two names: written in place, with a copy of the old
// text in the state directory until the new text is whole.
class InPlaceFaults : public FaultAtEveryWrite {
protected:
    // The two names of one file.
    void write_linked(const std::string& text) {
        write("f.txt", text);
        ASSERT_EQ(link(path("f.txt").c_str(), path("g.txt").c_str()), 0);
    }
    // The copies of the old text the state directory holds (`partial`: those
    // a kill left unfinished, which no load names).
    std::vector<std::string> kept_copies(bool partial = false) const {
        std::vector<std::string> found;
        if (std::filesystem::is_directory(path("state/mivo")))
            for (const auto& entry : std::filesystem::directory_iterator(path("state/mivo")))
                if (entry.path().string().ends_with(".partial") == partial) found.push_back(entry.path());
        return found;
    }
};

TEST_F(InPlaceFaults, SavingInPlaceLeavesTheOldTextOrTheNew) {
    const std::string old_text = big_text(), new_text = "X" + old_text;
    const attempt run = [&](failing_file_io& io, const std::string& what) {
        write_linked(old_text);
        const auto editor = editing(io, "f.txt");
        editor_harness& h = *editor;
        h.keys({key::alt_f2});
        const int calls = io.calls();
        const std::string bytes = read("f.txt"), told = h.message();
        expect_old_or_new("f.txt", old_text, new_text, what);
        EXPECT_TRUE(read("g.txt") == bytes) << what << ": both names are one file";
        EXPECT_TRUE(says_saved(told) ? bytes == new_text : says_failed(told)) << what << ": " << told;
        // (Unless removing it was the call that failed.)
        if (io.failed() != file_io::call::unlink) {
            EXPECT_TRUE(kept_copies().empty()) << what << ": the copy goes once the file is whole";
        }
        io.fail_call(0, fault::none);
        h.keys({key::alt_f2});
        EXPECT_TRUE(says_saved(h.message())) << what << ": " << h.message();
        EXPECT_TRUE(read("f.txt") == new_text && read("g.txt") == new_text) << what;
        return calls;
    };
    fail_every_call(run);
    // Killed in the middle, the file may hold part of each text: the old text
    // is then in the copy, and opening the file says where.
    kill_at_every_call(run, [&](const std::string& what) {
        const std::string bytes = read("f.txt");
        const std::vector<std::string> copies = kept_copies();
        if (bytes != old_text && bytes != new_text) {
            ASSERT_EQ(copies.size(), 1u) << what << ": " << which(bytes, old_text, new_text);
            EXPECT_TRUE(read_file(copies[0]) == old_text) << what;
        }
        // A copy left unfinished: the file was not touched yet.
        if (!kept_copies(true).empty()) {
            EXPECT_TRUE(bytes == old_text) << what;
        }
        if (copies.empty()) return;
        editor_harness later;
        later.start({path("f.txt")});
        // The copy's path, its end after "..." where the row is too short for it.
        EXPECT_EQ(later.message(), std::string(" A Save Was Interrupted - The Old Text Is In ...") +
                                       copies[0].substr(copies[0].size() - 32))
            << what;
    });
}

// A file system without fallocate (ext2, vfat, many network file systems)
// and a full disk: the save finds out part of the way, and puts the old text
// back from its copy; without a place for a copy, it writes nothing at all.
TEST_F(InPlaceFaults, AFullDiskWithoutFallocateKeepsTheOldText) {
    const std::string whole = big_text();
    const std::string old_text = whole.substr(0, whole.find('\n', 200'000) + 1);
    const std::string new_text = old_text + old_text;
    for (const bool copy_possible : {true, false}) {
        empty_directory();
        write_linked(old_text);
        failing_file_io io;
        io.no_fallocate = true;
        io.fill_after(dir(), 50'000);  // the file's own disk; the state directory is elsewhere
        // No place for a copy: every directory of the user's own refuses one.
        const scratch_dir own_state("mivo-state");  // the user's own, elsewhere than the test's directory
        const std::string state = copy_possible ? own_state.path : "/proc/mivo-none";
        const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
        const std::string tmpdir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        if (!copy_possible) {
            setenv("HOME", state.c_str(), 1);
            setenv("TMPDIR", state.c_str(), 1);
        }
        editor_harness h;
        h.pc.use_files(io);
        h.start({path("f.txt")});
        fill_buffer(h.ed, lines_of(new_text));
        h.keys({key::alt_f2});
        EXPECT_EQ(h.message(), " Sorry....Disk Full") << copy_possible;
        EXPECT_TRUE(read("f.txt") == old_text) << copy_possible << ": " << which(read("f.txt"), old_text, new_text);
        EXPECT_TRUE(read("g.txt") == old_text) << copy_possible;
        setenv("HOME", home.c_str(), 1);
        setenv("TMPDIR", tmpdir.c_str(), 1);
        if (copy_possible) {
            EXPECT_TRUE(std::filesystem::is_empty(state + "/mivo")) << "the copy went once the text was back";
        }
    }
}

// A journal's life up to its first change: made at the first wait for a key,
// the change appended at the next. Whatever call fails, the journal holds
// whole records only, the user hears of a failure that loses work, the
// journal catches up a second later, and a later editor gets the work back
// from it.
class JournalFaults : public FaultAtEveryWrite {
protected:
    std::string journal_dir() const { return path("state/mivo"); }
    static void quiet(editor_harness& h) {
        h.pc.push_pause();
        h.run();
    }
    // The journals on disk, each read back: whole records only.
    void expect_whole_records(const std::string& what) const {
        if (!std::filesystem::is_directory(journal_dir())) return;
        for (const auto& entry : std::filesystem::directory_iterator(journal_dir())) {
            if (entry.path().extension() != ".mj") continue;
            const std::string bytes = read_file(entry.path());
            EXPECT_EQ(read_journal_bytes(bytes).complete, bytes.size()) << what << ": a torn record";
        }
    }
    // What a later editor on the file makes of it: the text it ends up with.
    std::string recovered_text() {
        editor_harness later;
        later.ed.journals.use_directory(journal_dir());
        later.start({path("notes.txt")});
        if (later.message() == " Unsaved Work of an Ended Session Found - Recover It ? (Y/N)")
            later.keys({'y'});
        return buffer_lines(later.ed).at(0);
    }
};

TEST_F(JournalFaults, AJournalAppendLeavesWholeRecordsThatGiveTheWorkBack) {
    const std::string not_journaled = " Work NOT Journaled: State Directory Unsafe or Disk Full";
    const attempt run = [&](failing_file_io& io, const std::string& what) {
        write("notes.txt", "alpha\n");
        int calls = 0;
        {
            editor_harness h;
            h.pc.use_files(io);
            h.ed.journals.use_directory(journal_dir());
            h.start({path("notes.txt")});
            h.pc.push_tick(400);  // the header synced after a quiet 300 ms
            quiet(h);
            quiet(h);
            bool told = h.message() == not_journaled;
            h.type("x");
            h.pc.push_tick(400);  // and the change
            quiet(h);
            quiet(h);
            told = told || h.message() == not_journaled;
            calls = io.calls();
            const bool lost = io.failed() && (what.starts_with("ENOSPC") || what.starts_with("EIO"));
            if (lost && io.failed() != file_io::call::unlink) {
                EXPECT_TRUE(told) << what << " (" << call_name(*io.failed()) << ")";
            }
            h.pc.push_tick(1500);  // the journal tries again a second later
            quiet(h);
            quiet(h);
        }  // ended without a save, as a kill would end it: the journal stays
        expect_whole_records(what);
        EXPECT_EQ(recovered_text(), "xalpha") << what;
        return calls;
    };
    fail_every_call(run);
    kill_at_every_call(run, [&](const std::string& what) {
        expect_whole_records(what);
        const std::string text = recovered_text();
        EXPECT_TRUE(text == "alpha" || text == "xalpha") << what << ": " << text;
    });
}

// Alt-M S over an existing macro file.
TEST_F(FaultAtEveryWrite, SavingMacrosLeavesTheOldFileOrTheNew) {
    std::string old_image = "MIVO.MAC";
    for (int r = 0; r < 10; ++r) old_image += r == 3 ? std::string("old keys", 8) + '\0' : std::string(1, '\0');
    std::string new_image;
    const attempt run = [&](failing_file_io& io, const std::string& what) {
        write("keys.mac", old_image);
        editor_harness h;
        h.pc.use_files(io);
        h.start({});
        EXPECT_TRUE(h.ed.macro_reg[1].take(h.ed.budget));
        std::memcpy(h.ed.macro_reg[1].get(), "new keys", 8);
        new_image = macro_file_image(h.ed);
        const int saved = save_macros(h.ed.files, path("keys.mac"));
        const int calls = io.calls();
        const std::string bytes = read("keys.mac");
        expect_old_or_new("keys.mac", old_image, new_image, what);
        EXPECT_EQ(saved == 1, h.ed.io_msg == msg::macro_file_saved) << what;
        if (saved) EXPECT_EQ(bytes, new_image) << what;
        else EXPECT_TRUE(h.ed.io_msg == msg::disk_full || h.ed.io_msg == msg::error_opening_file) << what;
        EXPECT_EQ(entries(), std::vector<std::string>{"keys.mac"}) << what;
        io.fail_call(0, fault::none);
        EXPECT_EQ(save_macros(h.ed.files, path("keys.mac")), 1) << what;
        EXPECT_EQ(read("keys.mac"), new_image) << what;
        return calls;
    };
    fail_every_call(run);
    kill_at_every_call(run, [&](const std::string& what) {
        expect_old_or_new("keys.mac", old_image, new_image, what);
    });
}

// Recovery files after a hang-up: beside the file, else in the state
// directory. Whatever fails, every recovery file that is left holds the
// whole work, and the names given hold it.
class RecoveryFaults : public FaultAtEveryWrite {
protected:
    // Every recovery file of notes.txt there is, beside it and in the state directory.
    std::vector<std::string> recovery_files() const {
        std::vector<std::string> found;
        for (const std::string& name : entries())
            if (name.rfind("notes.txt.save", 0) == 0) found.push_back(path(name));
        const std::string state = path("state/mivo");
        if (std::filesystem::is_directory(state))
            for (const auto& entry : std::filesystem::directory_iterator(state)) found.push_back(entry.path());
        return found;
    }
};

TEST_F(RecoveryFaults, EveryRecoveryFileLeftHoldsTheWholeWork) {
    const std::string old_text = big_text(), new_text = "X" + old_text;
    const attempt run = [&](failing_file_io& io, const std::string& what) {
        write("notes.txt", old_text);
        const auto editor = editing(io, "notes.txt");
        editor_harness& h = *editor;
        const std::vector<recovery_outcome> outcomes = save_unsaved_buffers(h.ed.files);
        const int calls = io.calls();
        EXPECT_EQ(read("notes.txt"), old_text) << what;
        EXPECT_EQ(outcomes.size(), 1u) << what;
        for (const recovery_outcome& o : outcomes) {
            EXPECT_FALSE(o.written.empty()) << what << ": one place fails, the next takes the work";
            EXPECT_TRUE(read_file(o.written) == new_text) << what << ": " << o.written;
        }
        for (const std::string& name : recovery_files())
            EXPECT_TRUE(read_file(name) == new_text) << what << ": " << name << " is not whole";
        return calls;
    };
    fail_every_call(run);
    kill_at_every_call(run, [&](const std::string& what) {
        EXPECT_EQ(read("notes.txt"), old_text) << what;
        for (const std::string& name : recovery_files())
            EXPECT_TRUE(read_file(name) == new_text) << what << ": " << name << " is not whole";
    });
}

}  // namespace
}  // namespace mivo::testing
