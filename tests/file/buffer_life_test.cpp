// Every way of opening a buffer gets what follows buffers: its journal, so
// that the work done in it comes back after an editor that ended without a
// word (as a killed one ends), and a rename, a save and a close tell the
// journal too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "file/file_record.h"
#include "support/buffer_fixture.h"
#include "support/journal_fixture.h"

namespace mivo::testing {
namespace {

namespace fs = std::filesystem;

const std::string recover_question = " Unsaved Work of an Ended Session Found - Recover It ? (Y/N)";

class BufferLife : public journal_test {
protected:
    void SetUp() override {
        journal_test::SetUp();
        // A NEWFILE stands in the directory the editor starts in.
        before_ = fs::current_path();
        fs::create_directories(path("work"));
        fs::current_path(path("work"));
        write("a.txt", "alpha\n");
        write("c.txt", "gamma\n");
    }
    void TearDown() override {
        fs::current_path(before_);
        journal_test::TearDown();
    }

    // A pipe that holds `text` and then ends, as standard input.
    static start_file from_stdin(const std::string& text) {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(ends[1]);
        start_file file{"-"};
        file.text_fd = ends[0];
        return file;
    }
    std::unique_ptr<editor_harness> open_files(const std::vector<start_file>& files) const {
        auto h = std::make_unique<editor_harness>();
        h->ed.journals.use_directory(journal_dir());
        h->start_files(files);
        quiet(*h);
        return h;
    }
    // The answer typed into the prompt, then Enter.
    static void answer(editor_harness& h, const std::string& text) {
        h.type(text);
        h.keys({key::enter});
    }

private:
    fs::path before_;
};

struct opening {
    const char* way;
    // Opens a buffer that way, does some work in it, and leaves the editor
    // to end without a save.
    std::function<std::unique_ptr<editor_harness>()> work;
    std::vector<std::string> reopened;  // what a later editor opens
    std::vector<std::string> lines;     // and gets back
};

TEST_F(BufferLife, EveryWayOfOpeningABufferJournalsTheWorkDoneInIt) {
    const opening openings[] = {
        {"a file named at start-up",
         [this] {
             auto h = open({path("a.txt")});
             h->type("x");
             return h;
         },
         {path("a.txt")}, {"xalpha"}},
        {"a NEWFILE at start-up",
         [this] {
             auto h = open({});
             h->type("x");
             return h;
         },
         {}, {"x"}},
        {"standard input",
         [this] {
             auto h = open_files({from_stdin("piped\n")});
             h->type("x");
             return h;
         },
         {}, {"xpiped"}},
        {"F3",
         [this] {
             auto h = open({});
             h->keys({key::f3});
             answer(*h, path("a.txt"));
             h->type("x");
             return h;
         },
         {path("a.txt")}, {"xalpha"}},
        {"Alt-F3",
         [this] {
             auto h = open({path("a.txt")});
             h->keys({key::alt_f3});
             answer(*h, path("b.txt"));
             h->type("x");
             return h;
         },
         {path("b.txt")}, {"x"}},
        {"Shift-F3's target",
         [this] {
             auto h = open({path("a.txt")});
             h->keys({key::shift_f3});
             answer(*h, path("c.txt"));
             return h;
         },
         {path("a.txt")}, {"gamma", "alpha"}},
        {"after a save",
         [this] {
             auto h = open({path("a.txt")});
             h->type("x");
             h->keys({key::alt_f2});
             h->type("y");
             return h;
         },
         {path("a.txt")}, {"xyalpha"}},
    };
    for (const opening& o : openings) {
        SCOPED_TRACE(o.way);
        fs::remove_all(journal_dir());
        write("a.txt", "alpha\n");
        o.work().reset();
        auto later = start_over(o.reopened);
        ASSERT_EQ(later->message(), recover_question);
        later->type("y");
        EXPECT_EQ(buffer_lines(later->ed), o.lines);
    }
}

// A buffer recovered from a journal that was renamed stands for its new
// file: work done in it after the recovery comes back too, and saving it
// writes the new file, never the old one.
TEST_F(BufferLife, ARecoveredRenamedBufferGoesOnUnderItsNewName) {
    {
        auto h = open({path("a.txt")});
        h->keys({key::alt_r});
        answer(*h, path("b.txt"));
        h->type("one");
    }
    {
        auto h = start_over({path("a.txt")});
        ASSERT_EQ(h->message(), recover_question);
        h->type("y");
        quiet(*h);
        h->type("two");
    }
    auto h = start_over({path("a.txt")});
    ASSERT_EQ(h->message(), recover_question);
    h->type("y");
    EXPECT_EQ(file_of(*h->ed.cur_buffer()).name, path("b.txt"));
    EXPECT_EQ(buffer_lines(h->ed), std::vector<std::string>{"onetwoalpha"});
    h->keys({key::alt_f2});
    EXPECT_EQ(read("b.txt"), "onetwoalpha\n");
    EXPECT_EQ(read("a.txt"), "alpha\n");
}

// Closing a buffer (F4 answered Y), or a file F3 could not take, leaves no
// journal behind; the buffer that stays keeps its own.
TEST_F(BufferLife, ClosingABufferEndsItsJournalAndNoOther) {
    auto h = open({path("a.txt"), path("c.txt")});
    h->type("x");
    h->keys({key::f9});
    h->type("y");
    quiet(*h);
    ASSERT_EQ(journals().size(), 2u);
    h->keys({key::f4, 'y'});
    h->keys({key::f3});
    answer(*h, path("work"));  // a directory: not a file the buffer can take
    quiet(*h);
    ASSERT_EQ(journals().size(), 1u);
    EXPECT_EQ(changes_in(journals()[0]), 1u);
    h.reset();
    auto later = start_over({path("a.txt")});
    later->type("y");
    EXPECT_EQ(buffer_lines(later->ed), std::vector<std::string>{"xalpha"});
}

}  // namespace
}  // namespace mivo::testing
