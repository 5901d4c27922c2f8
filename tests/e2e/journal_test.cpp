// The real editor killed with kill -9 and started again on the same files:
// the journal gives back every character that was on the screen, also when
// its last record was cut in half, and a second editor on a file is told.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/killed_editor.h"
#include "e2e/pty_screen.h"
#include "file/journal_format.h"

namespace mivo::e2e {
namespace {

// Types the lines at the top of the current buffer, each line once the
// screen shows the one before.
void type_lines(pty_screen& s, const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        s.send(lines[i] + "\r");
        ASSERT_TRUE(s.wait_for_text(static_cast<int>(i), lines[i]))
            << s.row_text(static_cast<int>(i));
    }
}

TEST_F(KilledEditor, TwoBuffersOfWorkComeBackAfterKillAndY) {
    const std::string one = dir.path + "/one.txt", two = dir.path + "/two.txt";
    std::ofstream(one) << "first file\n";
    std::ofstream(two) << "second file\n";
    const auto typed_one = lines_of_typing('a', 12), typed_two = lines_of_typing('b', 12);
    {
        pty_screen s(options_for({one, two}));
        s.start();
        ASSERT_TRUE(s.wait_for_text(0, "first file")) << s.row_text(0);
        type_lines(s, typed_one);
        s.send("\x1b[20~");  // F9
        ASSERT_TRUE(s.wait_for_text(0, "second file")) << s.row_text(0);
        type_lines(s, typed_two);
        kill(s.pid(), SIGKILL);
        EXPECT_EQ(s.wait_exit(), -1);
    }
    EXPECT_EQ(read_file(one), "first file\n");
    pty_screen s(options_for({one, two}));
    s.start();
    // Asked file by file, each with its text on the screen.
    for (const std::string name : {"one.txt", "two.txt"}) {
        ASSERT_TRUE(s.wait_for_text(24, name)) << s.row_text(24);
        ASSERT_TRUE(s.wait_for_text(message_row, question)) << s.row_text(message_row);
        s.send("y");
    }
    ASSERT_TRUE(s.wait_for_text(message_row, "Unsaved Work Recovered")) << s.row_text(message_row);
    for (const auto* typed : {&typed_one, &typed_two}) {
        s.send("\x1b[1;5H");  // Ctrl-Home: the cursor was left where the work ended
        for (std::size_t i = 0; i < typed->size(); ++i)
            ASSERT_TRUE(s.wait_for_text(static_cast<int>(i), (*typed)[i]))
                << s.row_text(static_cast<int>(i));
        ASSERT_TRUE(s.wait_for_text(static_cast<int>(typed->size()),
                                    typed == &typed_one ? "first file" : "second file"));
        s.send("\x1b[20~");
    }
    // Both are saved: nothing is left to recover.
    s.send("\x1b[1;3Q");  // Alt-F2
    ASSERT_TRUE(s.wait_for_text(message_row, "File Saved")) << s.row_text(message_row);
    s.send("\x1b[20~\x1b[1;3Q");
    ASSERT_TRUE(s.wait_until([&] { return read_file(two).substr(0, 2) == "b "; }));
    s.send("\x1bx");
    EXPECT_EQ(s.wait_exit(), 0) << "both saved: nothing to ask about. " << s.row_text(message_row);
    EXPECT_EQ(read_file(one).substr(0, typed_one[0].size()), typed_one[0]);
    EXPECT_TRUE(journals_in(journal_dir()).empty());
}

// A power cut in the middle of the last write: that record is lost, every
// one before it comes back.
TEST_F(KilledEditor, AJournalWhoseLastRecordIsCutInHalfGivesBackEverythingBeforeIt) {
    const std::string file = killed_while_typing("notes.txt", "text", "abc");
    const std::vector<std::string> found = journals_in(journal_dir());
    ASSERT_EQ(found.size(), 1u);
    const std::string bytes = read_file(found[0]);
    const read_journal whole = read_journal_bytes(bytes);
    ASSERT_EQ(whole.complete, bytes.size());
    ASSERT_EQ(whole.changes, 3u);
    // The cut falls in the middle of the change that typed "c" (a sum the
    // editor wrote at a later wait, if any, goes with it).
    std::size_t last = whole.records.size();
    while (last > 0 && whole.records[last - 1].type != journal_record_type::change) --last;
    ASSERT_GT(last, 0u);
    const std::size_t from = whole.records[last - 1].at;
    const std::size_t to = last < whole.records.size() ? whole.records[last].at : bytes.size();
    fs::resize_file(found[0], from + (to - from) / 2);
    pty_screen s(options_for({file}));
    s.start();
    ASSERT_TRUE(s.wait_for_text(message_row, question)) << s.row_text(message_row);
    s.send("y");
    ASSERT_TRUE(s.wait_for_text(0, "abtext")) << s.row_text(0);
    EXPECT_EQ(s.row_text(0).substr(0, 7), "abtext ");
}

TEST_F(KilledEditor, AJournalOfAFileChangedSinceIsNotAppliedAndIsKept) {
    const std::string file = killed_while_typing("notes.txt", "text", "lost?");
    std::ofstream(file) << "rewritten by another program\n";
    pty_screen s(options_for({file}));
    s.start();
    ASSERT_TRUE(s.wait_for_text(message_row, "File Changed Since - Journal Not Applied, Kept In: "))
        << s.row_text(message_row);
    EXPECT_TRUE(s.wait_for_text(0, "rewritten by another program")) << s.row_text(0);
    EXPECT_EQ(journals_in(journal_dir() + "/kept").size(), 1u);
    EXPECT_EQ(read_file(file), "rewritten by another program\n");
}

TEST_F(KilledEditor, ASecondEditorOnTheSameFileIsTold) {
    const std::string file = dir.path + "/shared.txt";
    std::ofstream(file) << "shared\n";
    pty_screen first(options_for({file}));
    first.start();
    ASSERT_TRUE(first.wait_for_text(0, "shared")) << first.row_text(0);
    ASSERT_TRUE(first.wait_until([&] { return journals_in(journal_dir()).size() == 1; }));
    pty_screen second(options_for({file}));
    second.start();
    ASSERT_TRUE(
        second.wait_for_text(message_row, "Another Mivo Is Editing This File - Edits May Be Lost"))
        << second.row_text(message_row);
}

// Under a file-size limit a large paste is more than the journal may take
// (" Work NOT Journaled") and more than any recovery file: SIGTERM then says
// that the work is lost, and the exit status says so too.
TEST_F(KilledEditor, AJournalTheDiskRefusedIsNotSaidToKeepTheWork) {
    const std::string file = dir.path + "/f.txt";
    std::ofstream(file) << "base\n";
    screen_options options = options_for({file});
    options.env["HOME"] = dir.path + "/home";
    options.env["TMPDIR"] = dir.path + "/tmp";
    options.file_size_limit = 50 * 1024;
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(0, "base")) << s.row_text(0);
    std::string paste;
    while (paste.size() < 122'000) paste += "pasted line " + std::to_string(paste.size()) + "\r";
    s.send("\x1b[200~" + paste + "\x1b[201~");
    ASSERT_TRUE(s.wait_for_text(message_row, "Work NOT Journaled", std::chrono::seconds(10)))
        << s.row_text(message_row);
    s.send_signal(SIGTERM);
    EXPECT_EQ(s.wait_exit(), 3);
    const std::string said = s.printed_text();
    EXPECT_EQ(said.find("journal keeps"), std::string::npos) << said;
    EXPECT_NE(said.find("the changes to " + file + " could NOT be saved"), std::string::npos) << said;
    EXPECT_EQ(read_file(file), "base\n");
}

TEST_F(KilledEditor, RecoverListsTheWorkAndLeaves) {
    const std::string file = killed_while_typing("listed.txt", "text", "12");
    pty_screen s(options_for({"--recover"}));
    s.start();
    EXPECT_EQ(s.wait_exit(), 0);
    const std::string listed = s.printed_text();
    EXPECT_NE(listed.find("Unsaved work kept in " + journal_dir()), std::string::npos) << listed;
    EXPECT_NE(
        listed.find(file + "  2 changes, 2 bytes of text  (ended: open the file to recover it)"),
        std::string::npos)
        << listed;
    ASSERT_EQ(journals_in(journal_dir()).size(), 1u);
    EXPECT_NE(listed.find("      journal: " + journals_in(journal_dir())[0]), std::string::npos)
        << listed;
    // One change is one.
    killed_while_typing("one.txt", "text", "1");
    pty_screen again(options_for({"--recover"}));
    again.start();
    EXPECT_EQ(again.wait_exit(), 0);
    EXPECT_NE(again.printed_text().find("one.txt  1 change, 1 bytes of text"), std::string::npos)
        << again.printed_text();
}

}  // namespace
}  // namespace mivo::e2e
