// What the journal of a file must survive, through the real binary: a kill
// during the recovery itself, a rename, the file opened under another
// spelling of its path or through another link, text read from standard
// input, and two ended editors of one file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/killed_editor.h"
#include "e2e/pty_screen.h"
#include "support/scratch_files.h"

namespace mivo::e2e {
namespace {

constexpr const char* alt_f2 = "\x1b[1;3Q";
constexpr const char* alt_r = "\x1br";

void kill_and_wait(pty_screen& s) {
    kill(s.pid(), SIGKILL);
    EXPECT_EQ(s.wait_exit(), -1);
}

// An editor on the file answers the journal's question with Y and saves
// what it gave back.
void recover_and_save(pty_screen& s) {
    ASSERT_TRUE(s.wait_for_text(message_row, question, std::chrono::seconds(30)))
        << s.row_text(message_row);
    s.send("y");
    ASSERT_TRUE(s.wait_for_text(message_row, "Unsaved Work Recovered", std::chrono::seconds(60)))
        << s.row_text(message_row);
    s.send(alt_f2);
    ASSERT_TRUE(s.wait_for_text(message_row, "File Saved", std::chrono::seconds(30)))
        << s.row_text(message_row);
}

// The options of a shell that starts `command` in `dir` (the pty_screen then
// runs /bin/sh).
screen_options in_directory(const screen_options& base, const std::string& dir, const std::string& command) {
    screen_options options = base;
    options.args = {"-c", "cd '" + dir + "' && " + command};
    return options;
}

// The editor is killed during a long recovery: the journal it was given
// back from is still whole, and the next recovery gives back all of it.
TEST_F(KilledEditor, AKillDuringARecoveryLeavesOneJournalThatGivesBackTheWholeWork) {
    const std::string file = dir.path + "/f.txt";
    std::ofstream(file) << "base\n";
    std::string paste, expected = "abc";
    for (int i = 0; i < 200'000; ++i) {
        const std::string line = "pasted line " + std::to_string(100'000 + i);
        paste += line + "\r";
        expected += line + "\n";
    }
    expected += "XYZbase\n";
    screen_options options = options_for({file});
    options.env["MIVO_MEMORY"] = "512M";
    {
        pty_screen s(options);
        s.start();
        ASSERT_TRUE(s.wait_for_text(0, "base")) << s.row_text(0);
        s.send("abc");
        ASSERT_TRUE(s.wait_for_text(0, "abcbase")) << s.row_text(0);
        s.send("\x1b[200~" + paste + "\x1b[201~XYZ");
        ASSERT_TRUE(s.wait_for_text(24, "Row: 200001", std::chrono::seconds(60))) << s.row_text(24);
        ASSERT_TRUE(s.wait_until([&] {
            for (int row = 0; row < message_row; ++row)
                if (s.row_text(row).starts_with("XYZbase")) return true;
            return false;
        }));
        std::this_thread::sleep_for(std::chrono::seconds(2));  // synced
        kill_and_wait(s);
    }
    {
        pty_screen s(options);
        s.start();
        ASSERT_TRUE(s.wait_for_text(message_row, question, std::chrono::seconds(30)))
            << s.row_text(message_row);
        s.send("y");
        std::this_thread::sleep_for(milliseconds(50));
        kill_and_wait(s);
    }
    EXPECT_EQ(journals_in(journal_dir()).size(), 1u);
    pty_screen s(options);
    s.start();
    recover_and_save(s);
    EXPECT_TRUE(s.wait_until([&] { return read_file(file).size() == expected.size(); }))
        << read_file(file).size() << " bytes of " << expected.size();
    EXPECT_TRUE(read_file(file) == expected);
    EXPECT_TRUE(journals_in(journal_dir() + "/kept").empty()) << "no work was set aside";
}

// Renamed, the buffer's journal is the new file's at once; recovered from
// the file it was read from, it saves to its new name.
TEST_F(KilledEditor, ARenamedBufferRecoveredSavesToItsNewName) {
    const std::string a = dir.path + "/a.txt", b = dir.path + "/b.txt";
    std::ofstream(a) << "orig\n";
    {
        pty_screen s(options_for({a}));
        s.start();
        ASSERT_TRUE(s.wait_for_text(0, "orig")) << s.row_text(0);
        s.send("one");
        ASSERT_TRUE(s.wait_for_text(0, "oneorig")) << s.row_text(0);
        s.send(alt_r);
        ASSERT_TRUE(s.wait_for_text(message_row, "Rename Buffer To")) << s.row_text(message_row);
        s.send(b + "\r");
        ASSERT_TRUE(s.wait_for_text(24, "b.txt")) << s.row_text(24);
        s.send("two");
        ASSERT_TRUE(s.wait_for_text(0, "onetwoorig")) << s.row_text(0);
        kill_and_wait(s);
    }
    {
        // Opened under its new name, it says where its work can be had.
        pty_screen s(options_for({b}));
        s.start();
        ASSERT_TRUE(s.wait_for_text(message_row, "Unsaved Work Begun on Another File"))
            << s.row_text(message_row);
        s.send("\x1bx");
        EXPECT_EQ(s.wait_exit(), 0);
    }
    pty_screen s(options_for({a}));
    s.start();
    recover_and_save(s);
    EXPECT_NE(s.row_text(24).find("b.txt"), std::string::npos) << s.row_text(24);
    EXPECT_TRUE(s.wait_until([&] { return read_file(b) == "onetwoorig\n"; })) << read_file(b);
    EXPECT_EQ(read_file(a), "orig\n");
}

// However the path is spelled, and through either kind of link, the file's
// journal is found: the question comes.
TEST_F(KilledEditor, AFileIsOneFileHoweverItsPathIsSpelled) {
    fs::create_directories(dir.path + "/sub");
    const struct {
        const char* what;
        std::string name;
    } spellings[] = {
        {"./", "./real.txt"},
        {"..", "sub/../real.txt"},
        {"a symbolic link", "link.txt"},
        {"a hard link", "hard.txt"},
    };
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling.what);
        fs::remove_all(journal_dir());
        fs::remove(dir.path + "/link.txt");
        fs::remove(dir.path + "/hard.txt");
        const std::string file = killed_while_typing("real.txt", "text", "new ");
        fs::create_symlink(file, dir.path + "/link.txt");
        fs::create_hard_link(file, dir.path + "/hard.txt");
        // The editor starts in the scratch directory, as a user would there.
        pty_screen s(in_directory(options_for({}), dir.path,
                                  std::string("exec '") + MIVO_BINARY + "' '" + spelling.name + "'"));
        s.use_binary("/bin/sh");
        s.start();
        ASSERT_TRUE(s.wait_for_text(message_row, question)) << s.row_text(message_row);
        s.send("y");
        EXPECT_TRUE(s.wait_for_text(0, "new text")) << s.row_text(0);
        kill_and_wait(s);
    }
    // A second editor under another spelling is told of the first.
    pty_screen first(options_for({dir.path + "/real.txt"}));
    first.start();
    ASSERT_TRUE(first.wait_for_text(0, "text")) << first.row_text(0);
    ASSERT_TRUE(first.wait_until([&] { return !journals_in(journal_dir()).empty(); }));
    pty_screen second(options_for({dir.path + "/hard.txt"}));
    second.start();
    EXPECT_TRUE(second.wait_for_text(message_row, "Another Mivo Is Editing This File"))
        << second.row_text(message_row);
}

// Piped text is in no file: its journal holds it, and a plain start in the
// same directory gives it back. Two such editors keep journals of their own.
TEST_F(KilledEditor, TextFromStandardInputComesBackFromItsJournal) {
    const std::string work = dir.path + "/work";
    fs::create_directories(work);
    const std::string mivo = std::string("'") + MIVO_BINARY + "'";
    std::ofstream(dir.path + "/piped.txt") << "piped\n";
    {
        // Standard input from a file rather than a pipe: the shell is then
        // the editor itself, which the kill must reach.
        pty_screen piped(in_directory(options_for({}), work, "exec " + mivo + " - < ../piped.txt"));
        pty_screen plain(in_directory(options_for({}), work, "exec " + mivo));
        piped.use_binary("/bin/sh");
        plain.use_binary("/bin/sh");
        piped.start();
        ASSERT_TRUE(piped.wait_for_text(0, "piped")) << piped.row_text(0);
        piped.send("typed ");
        ASSERT_TRUE(piped.wait_for_text(0, "typed piped")) << piped.row_text(0);
        std::this_thread::sleep_for(milliseconds(1100));  // the plain one is the newer
        plain.start();
        ASSERT_TRUE(plain.wait_for_text(24, "NEWFILE")) << plain.row_text(24);
        plain.send("x");  // the banner's key
        plain.send("other");
        ASSERT_TRUE(plain.wait_for_text(0, "other")) << plain.row_text(0);
        ASSERT_TRUE(plain.wait_until([&] { return journals_in(journal_dir()).size() == 2; }))
            << "one journal each";
        kill_and_wait(piped);
        kill_and_wait(plain);
    }
    pty_screen s(in_directory(options_for({}), work, "exec " + mivo));
    s.use_binary("/bin/sh");
    s.start();
    // The newer first: one question each.
    ASSERT_TRUE(s.wait_for_text(message_row, question)) << s.row_text(message_row);
    s.send("n");
    ASSERT_TRUE(s.wait_for_text(message_row, question)) << s.row_text(message_row);
    s.send("y");
    ASSERT_TRUE(s.wait_for_text(message_row, "Unsaved Work Recovered")) << s.row_text(message_row);
    EXPECT_TRUE(s.wait_for_text(0, "typed piped")) << "drawn at once, with no key: " << s.row_text(0);
    EXPECT_EQ(journals_in(journal_dir() + "/kept").size(), 1u) << "the one answered N";
    // The other's work is in kept/, and listed.
    pty_screen listed(options_for({"--recover"}));
    listed.start();
    EXPECT_EQ(listed.wait_exit(), 0);
    EXPECT_NE(listed.printed_text().find(work + "/NEWFILE"), std::string::npos) << listed.printed_text();
}

// Two editors of one file ended: each journal is asked about in turn, the
// newer first; one that still runs is told apart.
TEST_F(KilledEditor, EveryEndedJournalOfAFileIsOfferedAndALiveOneToldApart) {
    const std::string file = dir.path + "/f.txt";
    std::ofstream(file) << "text\n";
    {
        // Both at once: neither is asked about the other's journal.
        pty_screen one(options_for({file}));
        one.start();
        ASSERT_TRUE(one.wait_for_text(0, "text")) << one.row_text(0);
        one.send("1");
        ASSERT_TRUE(one.wait_for_text(0, "1text")) << one.row_text(0);
        std::this_thread::sleep_for(milliseconds(1100));  // a second apart: which is newer is clear
        pty_screen two(options_for({file}));
        two.start();
        ASSERT_TRUE(two.wait_for_text(message_row, "Another Mivo")) << two.row_text(message_row);
        two.send("2");
        ASSERT_TRUE(two.wait_for_text(0, "2text")) << two.row_text(0);
        kill_and_wait(one);
        kill_and_wait(two);
    }
    pty_screen live(options_for({file}));
    live.start();
    ASSERT_TRUE(live.wait_for_text(message_row, question)) << live.row_text(message_row);
    // A live editor that has not answered yet holds its journals' locks.
    pty_screen s(options_for({file}));
    s.start();
    ASSERT_TRUE(s.wait_for_text(message_row, "Another Mivo Is Editing This File")) << s.row_text(message_row);
    s.send("\x1bx");
    // The newer is asked about first; taken, it leaves the older no text to
    // fit, which is kept aside now, and the row says where.
    live.send("y");
    ASSERT_TRUE(live.wait_for_text(0, "2text")) << live.row_text(0);
    ASSERT_TRUE(live.wait_for_text(message_row, "Unsaved Work Recovered - Another Journal Kept In: "))
        << live.row_text(message_row);
    EXPECT_EQ(journals_in(journal_dir() + "/kept").size(), 1u);
}

}  // namespace
}  // namespace mivo::e2e
