// The prompts' earlier answers in the state directory: what a later editor
// gets back, the file's bytes and mode, damaged and foreign files, two
// editors at once, and a write that fails at any of its calls.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file/prompt_history.h"
#include "platform/file_io.h"
#include "support/failing_file_io.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

namespace fs = std::filesystem;
using list = std::vector<std::string>;

// Each prompt_history made here stands for one editor: what one gets from another has to come
// through the file in state().
class PromptHistory : public file_test {
protected:
    std::string state() const { return path("state/mivo"); }
    // Relative to the test's directory, as read and write take it; the system and filesystem calls
    // need path() around it.
    std::string history_file() const { return "state/mivo/" + std::string(prompt_history::file_name); }
    // A new editor's history, read from the state directory.
    std::unique_ptr<prompt_history> reopened() {
        auto h = std::make_unique<prompt_history>(io);
        EXPECT_EQ(h->use_directory(state()), state_directory_status::ready);
        return h;
    }
    list state_entries() const {
        list names;
        for (const auto& entry : fs::directory_iterator(state())) names.push_back(entry.path().filename());
        // directory_iterator gives the entries in no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }
    void put_file(std::string_view bytes) {
        fs::create_directories(state());
        // create_directories follows the umask, which may leave the directory writable by the
        // group, and such a directory is refused as open_to_others.
        fs::permissions(state(), fs::perms::owner_all);
        write(history_file(), bytes, 0600);
    }

    file_io io;
};

TEST_F(PromptHistory, ALaterEditorGetsTheAnswersBackNewestFirstEachKindApart) {
    {
        auto h = reopened();
        EXPECT_TRUE(h->add(prompt_kind::search, "strm"));
        EXPECT_TRUE(h->add(prompt_kind::search, "TODO"));
        EXPECT_TRUE(h->add(prompt_kind::replacement, "my_strm"));
        EXPECT_TRUE(h->add(prompt_kind::command, "make -j8"));
        EXPECT_TRUE(h->add(prompt_kind::search, "strm"));  // again: the newest, once
        EXPECT_TRUE(h->add(prompt_kind::file_name, ""));   // empty: not kept
        EXPECT_EQ(h->answers(prompt_kind::search), (list{"strm", "TODO"}));
    }
    auto later = reopened();
    EXPECT_EQ(later->answers(prompt_kind::search), (list{"strm", "TODO"}));
    EXPECT_EQ(later->answers(prompt_kind::replacement), (list{"my_strm"}));
    EXPECT_EQ(later->answers(prompt_kind::command), (list{"make -j8"}));
    EXPECT_EQ(later->answers(prompt_kind::file_name), (list{}));

    EXPECT_EQ(read(history_file()),
              "mivo prompt history 1\nsearch 4 strm\nsearch 4 TODO\nreplace 7 my_strm\ncommand 8 make -j8\n");
    struct stat file, dir;
    ASSERT_EQ(stat(path(history_file()).c_str(), &file), 0);
    ASSERT_EQ(stat(state().c_str(), &dir), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(dir.st_mode & 0777, 0700u);
    EXPECT_EQ(state_entries(), (list{prompt_history::file_name}));  // no temporary file left
}

TEST_F(PromptHistory, AnswersHoldAnyByteAndTheListsStayShort) {
    // The 18 counts the bytes with the \0 among them, where a string made from the literal alone
    // would end. The line break does not end the record either, since the length says how far the
    // answer goes.
    const std::string odd("line\nbreak \0 nul \xff", 18);
    const std::string longest(prompt_history::max_answer_bytes, 'x');
    {
        auto h = reopened();
        // This adds file0 to file319. The limit is 300, so the oldest twenty, file0 to file19,
        // drop out and file20 is the last one left.
        for (std::size_t n = 0; n < prompt_history::max_answers + 20; ++n)
            h->add(prompt_kind::file_name, "file" + std::to_string(n));
        h->add(prompt_kind::search, odd);
        h->add(prompt_kind::search, longest);
        h->add(prompt_kind::search, longest + "y");  // too long: not kept
    }
    auto later = reopened();
    EXPECT_EQ(later->answers(prompt_kind::search), (list{longest, odd}));
    const list& files = later->answers(prompt_kind::file_name);
    ASSERT_EQ(files.size(), prompt_history::max_answers);
    EXPECT_EQ(files.front(), "file319");
    EXPECT_EQ(files.back(), "file20");
}

TEST_F(PromptHistory, ADamagedFileGivesWhatCameBeforeTheDamage) {
    struct damaged {
        const char* what;
        std::string bytes;
        list searches;
    };
    // Reading stops at the first record that does not hold: 9 bytes promised and 2 there, 40
    // promised and 4 there, or an X where the line end must follow the third byte. A whole record
    // of an unknown kind is passed over and reading goes on, so "one" after "colour" is kept. A
    // repeated answer is kept once, at its first place. Without the right first line nothing is
    // taken.
    const damaged files[] = {
        {"cut in a record", "mivo prompt history 1\nsearch 3 one\nsearch 9 tw", {"one"}},
        {"a length too long", "mivo prompt history 1\nsearch 3 one\nsearch 40 two\n", {"one"}},
        {"no line end after it", "mivo prompt history 1\nsearch 3 one\nsearch 3 twoX", {"one"}},
        {"a kind of a later editor", "mivo prompt history 1\ncolour 3 red\nsearch 3 one\n", {"one"}},
        {"repeats", "mivo prompt history 1\nsearch 3 one\nsearch 3 one\nsearch 3 two\n", {"one", "two"}},
        {"no number", "mivo prompt history 1\nsearch x one\n", {}},
        {"foreign", "#!/bin/sh\nrm -rf /\n", {}},
        {"empty", "", {}},
        {"binary", std::string("\0\xff\x01mivo", 7), {}},
    };
    for (const damaged& f : files) {
        SCOPED_TRACE(f.what);
        put_file(f.bytes);
        auto h = reopened();
        EXPECT_EQ(h->answers(prompt_kind::search), f.searches);
        // the next answer writes a sound file
        EXPECT_TRUE(h->add(prompt_kind::command, "ls"));
        EXPECT_EQ(reopened()->answers(prompt_kind::command), (list{"ls"}));
        // The save has written the answers read before the damage along with the new one.
        EXPECT_EQ(reopened()->answers(prompt_kind::search), f.searches);
    }
}

TEST_F(PromptHistory, WhatStandsInThePlaceOfTheFileIsNeitherReadNorFollowed) {
    fs::create_directories(state());
    fs::permissions(state(), fs::perms::owner_all);
    // The text is well formed, so the empty list below does not come from damage.
    write("elsewhere", "mivo prompt history 1\nsearch 6 secret\n", 0644);
    fs::create_symlink(path("elsewhere"), path(history_file()));
    {
        auto h = reopened();
        EXPECT_EQ(h->answers(prompt_kind::search), (list{}));
        EXPECT_TRUE(h->add(prompt_kind::search, "mine"));
    }
    EXPECT_EQ(read("elsewhere"), "mivo prompt history 1\nsearch 6 secret\n");
    // The save puts a new file in the place of the link rather than writing through it to the
    // target.
    EXPECT_FALSE(fs::is_symlink(path(history_file())));
    EXPECT_EQ(reopened()->answers(prompt_kind::search), (list{"mine"}));

    fs::remove(path(history_file()));
    ASSERT_EQ(mkfifo(path(history_file()).c_str(), 0600), 0);  // reading it would wait for ever
    EXPECT_EQ(reopened()->answers(prompt_kind::search), (list{}));
}

TEST_F(PromptHistory, AFileOfALaterVersionIsLeftAsItIs) {
    const std::string later = "mivo prompt history 2\nsearch 3 one\n";
    put_file(later);
    auto h = reopened();
    EXPECT_EQ(h->answers(prompt_kind::search), (list{}));
    // This is true though nothing goes to disk: the file of version 2 is not overwritten, and the
    // answer lasts in this object only.
    EXPECT_TRUE(h->add(prompt_kind::search, "two"));
    EXPECT_EQ(h->answers(prompt_kind::search), (list{"two"}));
    EXPECT_EQ(read(history_file()), later);
}

TEST_F(PromptHistory, TwoEditorsAtOnceLoseNoAnswer) {
    auto first = reopened();
    auto second = reopened();
    // Both objects were made before there was a file, so neither starts with the other's answers.
    // Each add has to take in what the file holds by then and put its own answer in front: the
    // second add leaves "from the second", "from the first", and the third puts "first again"
    // before them.
    first->add(prompt_kind::search, "from the first");
    second->add(prompt_kind::search, "from the second");
    first->add(prompt_kind::search, "first again");
    EXPECT_EQ(reopened()->answers(prompt_kind::search),
              (list{"first again", "from the second", "from the first"}));
}

TEST_F(PromptHistory, WithoutAStateDirectoryAnswersLastTheSession) {
    fs::create_directories(state());
    fs::permissions(state(), fs::perms::owner_all | fs::perms::group_write);
    prompt_history h(io);
    // Write permission for the group alone is enough for a refusal. The call is made directly
    // because reopened() expects ready.
    EXPECT_EQ(h.use_directory(state()), state_directory_status::open_to_others);
    EXPECT_TRUE(h.add(prompt_kind::search, "kept here"));
    EXPECT_EQ(h.answers(prompt_kind::search), (list{"kept here"}));
    EXPECT_TRUE(state_entries().empty());
}

// Every call of a save, failed in turn: the old file stays whole, nothing
// else is left in the directory, and the answer is still there to go on with.
TEST_F(PromptHistory, ASaveThatFailsAtAnyCallLeavesTheOldFile) {
    { reopened()->add(prompt_kind::search, "old"); }
    const std::string old = read(history_file());
    int calls = 0;
    {
        failing_file_io counting;
        prompt_history h(counting);
        h.use_directory(state());
        h.add(prompt_kind::search, "new");
        calls = counting.calls();
        const int before_same = counting.calls();
        h.add(prompt_kind::search, "new");  // already the newest: no disk work
        EXPECT_EQ(counting.calls(), before_same);
    }
    // With no calls counted the loop below would run no round, and the test would pass without
    // checking a failure.
    ASSERT_GE(calls, 5);  // open, write, fsync, close, rename
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n) + " fails");
        // The counting run has left "new" in the file. Each round must start from the old bytes,
        // or adding "new" would change nothing and need no disk work.
        put_file(old);
        failing_file_io failing;
        failing.fail_call(n, failing_file_io::fault::error, n == 1 ? ENOSPC : EIO);
        prompt_history h(failing);
        h.use_directory(state());
        EXPECT_FALSE(h.add(prompt_kind::search, "new"));
        EXPECT_EQ(h.answers(prompt_kind::search), (list{"new", "old"}));
        // One name in the directory means that the failed save has also taken away any temporary
        // file it began.
        EXPECT_EQ(state_entries(), (list{prompt_history::file_name}));
        EXPECT_EQ(read(history_file()), old);
    }
}

}  // namespace
}  // namespace mivo::testing
