// F2, Alt-F2, Alt-P and the load and insert paths of F3 and Shift-F3, driven
// by keys: what the user sees on the screen and what ends up on the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "file/file_record.h"
#include "support/file_fixture.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"
#include "support/positions.h"
#include "commands/files.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;

// Changes a buffer and changes it back: modified, same text.
void touch(editor_harness& h) {
    h.type("x");
    h.keys({key::backspace});
}

class FileCommands : public file_test {};

// The file is unlinked after loading, so any write by F2 would show up as a file that exists
// again. Closing the first buffer makes the second one current; closing that one leaves none, and
// the editor ends.
TEST_F(FileCommands, F2OnAnUnchangedBufferClosesItWithoutWriting) {
    write("a.txt", "a\n");
    write("b.txt", "b\n");
    editor_harness h;
    h.start({path("a.txt"), path("b.txt")});
    unlink(path("a.txt").c_str());
    h.keys({key::f2});
    EXPECT_FALSE(exists("a.txt")) << "nothing was written";
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path("b.txt"));
    EXPECT_EQ(h.trimmed(0), "b");
    EXPECT_FALSE(h.finished());
    h.keys({key::f2});
    EXPECT_TRUE(h.finished()) << "closing the last buffer ends the editor";
}

// The file on disk is replaced after loading. That brings up the overwrite question, and it also
// proves the write: only a real save can put the CRLF text back.
TEST_F(FileCommands, F2SavesAChangedBufferAndClosesIt) {
    write("a.txt", "first\r\nsecond\r\n");
    write("b.txt", "b\n");
    editor_harness h;
    h.start({path("a.txt"), path("b.txt")});
    touch(h);
    ASSERT_TRUE(h.ed.cur_buffer()->modified());
    write("a.txt", "changed on disk meanwhile\n");
    h.keys({key::f2});
    EXPECT_EQ(h.message(), " File Changed on Disk Since Loaded - Overwrite ? (Y/N)");
    h.keys({'y'});
    EXPECT_EQ(read("a.txt"), "first\r\nsecond\r\n");
    EXPECT_EQ(h.message(), " Buffer Removed");
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path("b.txt"));
}

// The buffer is unmodified at the first Alt-F2, yet the text must reach the disk. Saving neither
// sets nor clears the modified flag, so after touch() it is still set once the second Alt-F2 is
// done.
TEST_F(FileCommands, AltF2SavesAndKeepsEditingModifiedOrNot) {
    write("a.txt", "alpha\nbeta\n");
    editor_harness h;
    h.start({path("a.txt")});
    write("a.txt", "something else\n");
    h.keys({key::alt_f2, 'Y'});
    EXPECT_EQ(read("a.txt"), "alpha\nbeta\n");
    EXPECT_EQ(h.message(), " File Saved - OK");
    EXPECT_FALSE(h.ed.cur_buffer()->modified()) << "saving changes no flag";
    touch(h);
    h.keys({key::alt_f2});
    EXPECT_TRUE(h.ed.cur_buffer()->modified());
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path("a.txt"));
    EXPECT_FALSE(h.finished());
}

TEST_F(FileCommands, F2OnNewfileAsksForANameThenSavesAndEnds) {
    editor_harness h;
    // Set before start(), so the new buffer's lines end in CRLF.
    h.ed.new_lines_lf = false;
    h.start({});
    h.keys({key::esc});  // away with the banner
    h.type("hello");
    h.keys({key::f2});
    EXPECT_EQ(h.message_row().substr(0, 20), " Rename Buffer To : ");
    h.type(path("named.txt"));
    h.keys({key::enter});
    EXPECT_EQ(read("named.txt"), "hello\r\n");
    EXPECT_TRUE(h.finished());
}

// Runs the source once with LF and once with each LF turned into CRLF. The file is emptied before
// each save, so matching bytes can only come from that save, and the emptying is also why both
// saves are answered with y. touch() is needed before F2, which would close an unmodified buffer
// without writing.
TEST_F(FileCommands, ARealSourceFileSurvivesAltF2AndF2ByteForByte) {
    const std::string source = read_file(__FILE__);  // a real source file: this one
    // Guards against a failed or empty read, which would let the byte comparisons pass with
    // nothing in them.
    ASSERT_GT(source.size(), 1000u);
    std::string dos;
    for (char c : source) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& bytes : {source, dos}) {
        write("src.cpp", bytes);
        editor_harness h;
        h.start({path("src.cpp")});
        write("src.cpp", "");
        h.keys({key::alt_f2, 'y'});
        EXPECT_EQ(read("src.cpp"), bytes);
        write("src.cpp", "");
        touch(h);
        h.keys({key::f2, 'y'});
        EXPECT_EQ(read("src.cpp"), bytes);
        EXPECT_TRUE(h.finished());
    }
}

// Esc at the name prompt writes no file and leaves the name NEWFILE, but the buffer counts as
// modified although no text was typed into it: the "x" went to the prompt. The bare Alt-F3 prompt
// afterwards shows that this "x" was not kept as an answer to offer.
TEST_F(FileCommands, CancellingTheNameSavesNothingAndMarksTheBufferModified) {
    for (int command : {key::f2, key::alt_f2}) {
        editor_harness h;
        h.start({});
        h.keys({key::esc, command});
        h.type("x");
        h.keys({key::esc});
        EXPECT_FALSE(h.finished());
        EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, "NEWFILE");
        EXPECT_TRUE(h.ed.cur_buffer()->modified());
        EXPECT_TRUE(entries().empty());
        h.keys({key::alt_f3});
        EXPECT_EQ(h.trimmed(h.ed.message_row()), " Buffer To Open:") << "Esc leaves no answer to offer again";
        h.keys({key::esc});
    }
}

// An empty new buffer still holds one line, so it is saved as a single CRLF. Having a name now,
// the buffer is saved by the second Alt-F2 without a prompt.
TEST_F(FileCommands, AltF2OnNewfileNamesTheBufferAndKeepsIt) {
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start({});
    h.keys({key::esc, key::alt_f2});
    h.type(path("kept.txt"));
    h.keys({key::enter});
    EXPECT_EQ(read("kept.txt"), "\r\n");
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path("kept.txt"));
    EXPECT_EQ(h.ed.previous_answer, path("kept.txt")) << "the typed name stays the default";
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " File Saved - OK") << "no second question";
}

// Every prompt for a file name takes a path as long as the system allows,
// not the 62 characters a DOS path had: a name of 150 bytes in a directory
// of its own goes where each command sends it.
TEST_F(FileCommands, EveryNamePromptTakesALongPath) {
    // The long name is 90 + 1 + 150 = 241 bytes below the test directory, and the directory part
    // has to exist before a command can write there.
    ASSERT_EQ(mkdir(path(std::string(90, 'd')).c_str(), 0755), 0);
    const std::string long_name = std::string(90, 'd') + "/" + std::string(150, 'n');
    struct prompt_case {
        const char* what;
        std::vector<int> keys;  // from the start to the prompt
        std::string saved;      // what the file under the long name holds after Enter
        bool named;             // the current buffer takes the name
    };
    const prompt_case cases[] = {
        {"Alt-F2 on NEWFILE", {key::esc, 'a', key::alt_f2}, "a\n", true},
        {"F2 on NEWFILE", {key::esc, 'b', key::f2}, "b\n", false},
        {"Alt-R, then Alt-F2", {key::esc, 'c', key::alt_r}, "", true},
        {"Alt-F3", {key::esc, key::alt_f3}, "", true},
        {"a block's F7 S", {key::esc, 'e', key::f7, key::f7, 's'}, "e\n", false},
    };
    for (const prompt_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file name, so the previous case's file has to go first; otherwise it
        // could satisfy the content check or bring up an overwrite question.
        std::filesystem::remove(path(long_name));
        editor_harness h;
        h.start({});
        for (int code : c.keys) h.pc.push_code(code);
        h.run();
        h.type(path(long_name) + "\r");
        if (c.named) {
            EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path(long_name));
            EXPECT_EQ(h.status_row().substr(59, 20), long_name.substr(long_name.size() - 20))
                << "the status row shows the name's end";
        }
        // An empty saved means the case has no file content to compare.
        if (!c.saved.empty()) {
            EXPECT_EQ(read(long_name), c.saved);
        }
    }
    editor_harness h;
    h.start({});
    h.keys({key::esc, key::alt_m, 'S'});
    h.type(path(long_name) + "\r");
    EXPECT_EQ(h.message(), " Macro File Saved - OK");
    EXPECT_TRUE(exists(long_name));
    // Loads the macro file saved just above, so this step needs that save to have worked. Just the
    // buffer's name is checked, not its text.
    h.keys({key::f3});
    h.type(path(long_name) + "\r");
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path(long_name)) << "F3 loads a long name typed";
}

// The text is about 88,000 bytes and the editor gets 24 * 1024, so loading stops early and marks
// the buffer truncated. A save would cut the file short, which is why Alt-F2 asks even with no
// edit made. F2 on the unedited buffer has nothing to write and closes without asking.
TEST_F(FileCommands, ATruncatedBufferAsksBeforeEverySave) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += "some line of text number " + std::to_string(i) + "\n";
    write("huge.txt", bytes);
    editor_harness h(pc_rows, 3, 24 * 1024);
    h.start({path("huge.txt")});
    ASSERT_TRUE(file_of(*h.ed.cur_buffer()).truncated);
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " Truncate Existing File ? (Y/N)");
    h.type("n");
    EXPECT_EQ(read("huge.txt"), bytes) << "N keeps the file";
    h.keys({key::f2});
    EXPECT_TRUE(h.finished()) << "unedited: closed without a question or a write";
    EXPECT_EQ(read("huge.txt"), bytes);
}

// Only Y saves a truncated buffer over its file: Esc, Enter or a stray key
// keep the file whole and say that nothing was saved.
TEST_F(FileCommands, OnlyYesSavesATruncatedBuffer) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += "line " + std::to_string(i) + "\n";
    write("huge.txt", bytes);
    editor_harness h(pc_rows, 3, 24 * 1024);
    h.start({path("huge.txt")});
    ASSERT_TRUE(file_of(*h.ed.cur_buffer()).truncated);
    // Without a change F2 would close the buffer at once instead of asking.
    touch(h);
    // One editor serves all eight rounds: each refusal has to leave the buffer open and modified,
    // or the next command would not ask again.
    for (int command : {key::alt_f2, key::f2}) {
        for (int answer : {key::esc, key::enter, int{'x'}, int{'n'}}) {
            h.keys({command});
            ASSERT_EQ(h.message(), " Truncate Existing File ? (Y/N)");
            h.keys({answer});
            EXPECT_EQ(read("huge.txt"), bytes) << answer;
            EXPECT_EQ(h.message(), " File NOT Saved") << answer;
            EXPECT_FALSE(h.finished()) << answer;
        }
    }
}

TEST_F(FileCommands, AnsweringYesWritesTheTruncatedText) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += "line " + std::to_string(i) + "\n";
    write("huge.txt", bytes);
    editor_harness h(pc_rows, 3, 24 * 1024);
    h.start({path("huge.txt")});
    const std::int32_t kept = h.ed.cur_buffer()->line_count();
    touch(h);
    h.keys({key::f2});
    EXPECT_EQ(h.message(), " Truncate Existing File ? (Y/N)");
    h.type("y");
    EXPECT_EQ(read("huge.txt"), bytes.substr(0, bytes.find("line " + std::to_string(kept) + "\n")));
    EXPECT_TRUE(h.finished());
}

class Printing : public FileCommands {
protected:
    // The environment belongs to the whole process, so the variable is removed here or later tests
    // would print to this test's command.
    void TearDown() override {
        unsetenv("MIVO_PRINTER");
        FileCommands::TearDown();
    }
    void printer(const std::string& command) { setenv("MIVO_PRINTER", command.c_str(), 1); }
};

// The command reads the text on its standard input. Its > empties the file each time, so the
// second read sees the second buffer alone. Line ends follow the buffer: CRLF for the new one, LF
// for the loaded one.
TEST_F(Printing, AltPSendsTheTextToThePrinterCommand) {
    printer("cat > '" + path("printed") + "'");
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start({});
    fill_buffer(h.ed, {"first", "", "last"});
    h.keys({key::alt_p});
    EXPECT_EQ(h.message(), " File Saved - OK");
    EXPECT_EQ(read("printed"), "first\r\n\r\nlast\r\n");
    write("lf.txt", "unix\n");
    editor_harness lf;
    lf.start({path("lf.txt")});
    lf.keys({key::alt_p});
    EXPECT_EQ(read("printed"), "unix\n") << "the same text a save would write";
}

// Three ways to fail: a nonzero exit status, a reader that leaves early, and a command the shell
// cannot find. The second exits with 0, so the status alone would pass for success; its 20,000
// lines of 70 characters are far more than a pipe holds, and the write itself has to fail. The
// broken pipe must not end the editor either.
TEST_F(Printing, APrinterThatFailsIsNeverReportedAsPrinted) {
    const struct {
        const char* command;
        int lines;
    } cases[] = {
        {"exit 3", 1},
        {"read line; exit 0", 20000},  // stops reading early: the editor gets a broken pipe
        {"no-such-printer-command-here", 1},
    };
    for (const auto& c : cases) {
        printer(c.command);
        editor_harness h;
        h.start({});
        fill_buffer(h.ed, lines(c.lines, std::string(70, 'p')));
        h.keys({key::alt_p});
        EXPECT_EQ(h.message(), " Sorry....Disk Full") << c.command;
        EXPECT_FALSE(h.finished());
    }
}

// The new buffer goes right behind the current one in the list, here between a.txt and c.txt, and
// becomes current. Its later lines take the LF found in the file.
TEST_F(FileCommands, LoadingAChosenFileOpensABufferAfterTheCurrentOne) {
    write("a.txt", "a\n");
    write("c.txt", "c\n");
    write("chosen.txt", "one\ntwo\n");
    editor_harness h;
    h.start({path("a.txt"), path("c.txt")});
    load_chosen_file(h.ed, path("chosen.txt"));
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path("chosen.txt"));
    EXPECT_EQ(h.ed.store.buffer_list->next(), h.ed.cur_buffer());
    EXPECT_EQ(buffer_lines(h.ed), (lines{"one", "two"}));
    EXPECT_EQ(h.ed.cur_buffer()->new_end(), line_end::lf);
    EXPECT_EQ(h.message(), " File Loaded - OK");
    EXPECT_TRUE(h.ed.previous_answer.empty());
}

// A missing file leaves the list as it was, with a.txt current and no buffer after it. An empty
// file does exist, so its buffer stays. No choice at all loads nothing and brings the help
// message.
TEST_F(FileCommands, LoadingAMissingFileRemovesTheNewBufferAgain) {
    write("a.txt", "a\n");
    write("empty.txt", "");
    editor_harness h;
    h.start({path("a.txt")});
    load_chosen_file(h.ed, path("missing.txt"));
    EXPECT_EQ(h.message(), " File Not Found");
    EXPECT_EQ(h.ed.cur_buffer(), h.ed.store.buffer_list);
    EXPECT_EQ(h.ed.store.buffer_list->next(), nullptr);
    load_chosen_file(h.ed, path("empty.txt"));
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path("empty.txt")) << "an empty file is a buffer to edit";
    load_chosen_file(h.ed, std::nullopt);
    EXPECT_EQ(h.message(), " Press F1 for Help") << "nothing chosen";
}

TEST_F(FileCommands, InsertingAFilePutsItBeforeTheCursorLine) {
    write("base.txt", "one\r\ntwo\r\nthree\r\n");
    write("ins.txt", "new A\nnew B\n");
    editor_harness h;
    h.start({path("base.txt")});
    h.keys({key::down, key::right, key::right});
    insert_chosen_file(h.ed, path("ins.txt"));
    const edit_buffer& b = *h.ed.cur_buffer();
    const text_view& v = h.ed.view();
    EXPECT_EQ(buffer_lines(h.ed), (lines{"one", "new A", "new B", "two", "three"}));
    EXPECT_EQ(b.line_count(), 5);
    EXPECT_EQ(v.cur_line_no, 2);
    EXPECT_EQ(v.cur_index, text_index(0));
    EXPECT_EQ(v.cursor_col, screen_col(0));
    EXPECT_FALSE(b.modified());
    EXPECT_EQ(b.new_end(), line_end::crlf) << "lines made later still end as the buffer's";
    // The insertion was called directly and not by a key, so a pass is run before the rows are
    // read.
    h.pass();
    EXPECT_EQ(h.trimmed(1), "new A");
    EXPECT_EQ(h.trimmed(3), "two");
    h.keys({key::alt_f2});
    EXPECT_EQ(read("base.txt"), "one\r\nnew A\nnew B\ntwo\r\nthree\r\n") << "each line keeps its own end";
}

// With the cursor on the window's first row, the window starts at the file's
// first line too: the inserted text is seen where the cursor is.
TEST_F(FileCommands, InsertingAFileOnTheWindowsFirstRowShowsItThere) {
    write("base.txt", "one\ntwo\n");
    write("ins.txt", "new A\nnew B\n");
    editor_harness h;
    h.start({path("base.txt")});
    insert_chosen_file(h.ed, path("ins.txt"));
    const text_view& v = h.ed.view();
    EXPECT_EQ(v.top_no, 1);
    EXPECT_EQ(v.cur_line_no, 1);
    EXPECT_EQ(v.cursor_row, 0);
    h.pass();
    EXPECT_EQ(h.trimmed(0), "new A");
    EXPECT_EQ(h.trimmed(1), "new B");
    EXPECT_EQ(h.trimmed(2), "one");
}

TEST_F(FileCommands, InsertingAFileKeepsTheBlockAnchorsNumberWithItsLine) {
    write("base.txt", "one\ntwo\nthree\n");
    write("ins.txt", "new A\nnew B\n");
    editor_harness h;
    h.start({path("base.txt")});
    edit_buffer& b = *h.ed.cur_buffer();
    b.block_on = true;
    b.block_anchor_no = 1;
    h.keys({key::down});
    insert_chosen_file(h.ed, path("ins.txt"));
    EXPECT_EQ(b.block_anchor_no, 1) << "above the insertion point";
    b.block_anchor_no = 5;  // "three"
    insert_chosen_file(h.ed, path("ins.txt"));
    EXPECT_EQ(b.block_anchor_no, 7);
}

// The cursor goes to index 0 before the file turns out to be missing, and the failure does not put
// it back.
TEST_F(FileCommands, InsertingAMissingFileStillMovesTheCursorToTheLineStart) {
    write("base.txt", "some text\n");
    editor_harness h;
    h.start({path("base.txt")});
    h.keys({key::right, key::right, key::right});
    insert_chosen_file(h.ed, path("missing.txt"));
    EXPECT_EQ(h.message(), " File Not Found");
    EXPECT_EQ(h.ed.view().cur_index, text_index(0));
    EXPECT_EQ(h.ed.view().cursor_col, screen_col(0));
    EXPECT_EQ(buffer_lines(h.ed), lines{"some text"});
}

// A fresh buffer's single empty line is a placeholder: the inserted line replaces it, which gives
// a count of 1 and not 2, and the buffer stops being pristine.
TEST_F(FileCommands, InsertingIntoAPristineBufferReplacesItsEmptyLine) {
    write("ins.txt", "only\n");
    editor_harness h;
    h.start({});
    insert_chosen_file(h.ed, path("ins.txt"));
    EXPECT_EQ(buffer_lines(h.ed), lines{"only"});
    EXPECT_EQ(h.ed.cur_buffer()->line_count(), 1);
    EXPECT_FALSE(h.ed.cur_buffer()->pristine());
}

}  // namespace
}  // namespace mivo::testing
