// F9, Alt-F9, F4, Alt-F3 and Alt-R: stepping through the buffers, closing,
// opening and renaming them, alone and in a split screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "file/file_record.h"
#include "support/file_fixture.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

using names = std::vector<std::string>;

class BufferList : public file_test {
protected:
    // Files a.txt, b.txt, ... each holding its own name's letter on 40 lines.
    names files(int n) {
        names made;
        for (int i = 0; i < n; ++i) {
            // The letter comes from the index, so the names sort in the order they are made, and n
            // has to stay within the alphabet.
            const std::string letter(1, static_cast<char>('a' + i));
            std::string text;
            for (int line = 1; line <= 40; ++line) text += letter + std::to_string(line) + "\n";
            write(letter + ".txt", text);
            made.push_back(path(letter + ".txt"));
        }
        return made;
    }

    // The buffer list's names in order, the current one in brackets.
    static std::string order(const editor& ed) {
        std::string listed;
        // Reads the list itself, while shown_file reads the screen. A test that uses both can tell
        // a wrong list from a wrong display.
        for (const edit_buffer* b = ed.store.buffer_list; b; b = b->next()) {
            const std::string& name = file_of(*b).name;
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name such as
            // d.txt is kept whole.
            const std::string shown = name.substr(name.rfind('/') + 1);
            // Each entry ends in a blank, the last one too, which is why the expected strings end
            // in one.
            listed += b == ed.cur_buffer() ? "[" + shown + "] " : shown + " ";
        }
        return listed;
    }

    static std::string shown_file(const editor_harness& h) {
        const std::string row = h.status_row();
        // The 7 is the length of "File : ". The blanks that fill the rest of the row are stripped
        // next, then the directories.
        std::string name = row.substr(row.find("File : ") + 7);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name.substr(name.rfind('/') + 1);
    }
};

TEST_F(BufferList, F9AndAltF9StepRoundTheListAndEachBufferKeepsItsPlace) {
    editor_harness h;
    h.start(files(3));
    EXPECT_EQ(shown_file(h), "a.txt");
    press(h, key::down, 5);
    std::string seen;
    // Four steps over three buffers go once past the end of the list: from a to b, c, a and b. The
    // second loop starts on b and goes past the beginning, to end on a again.
    for (int i = 0; i < 4; ++i) {
        h.keys({key::f9});
        seen += shown_file(h) + " ";
    }
    EXPECT_EQ(seen, "b.txt c.txt a.txt b.txt ");
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        h.keys({key::alt_f9});
        seen += shown_file(h) + " ";
    }
    EXPECT_EQ(seen, "a.txt c.txt b.txt a.txt ");
    EXPECT_EQ(read_status(h).line_no, 6) << "shown again where it was left";
    EXPECT_EQ(h.trimmed(5), "a6");
    EXPECT_EQ(cursor_spot(h), (screen_spot{5, 0}));
}

TEST_F(BufferList, F9AndAltF9WithOneBufferKeepIt) {
    editor_harness h;
    h.start(files(1));
    h.keys({key::down, key::f9});
    EXPECT_EQ(order(h.ed), "[a.txt] ");
    h.keys({key::alt_f9});
    EXPECT_EQ(order(h.ed), "[a.txt] ");
    EXPECT_EQ(read_status(h).line_no, 2);
}

TEST_F(BufferList, F9InTheLowerWindowBringsTheCursorOntoItsLastRow) {
    editor_harness h;
    h.start(files(2));
    h.keys({key::f9});
    press(h, key::down, 30);  // b31 on row 20 of the single window
    h.keys({key::alt_f9});
    press(h, key::down, 4);
    h.keys({key::alt_o});  // a5 on rows 4 and 7
    h.keys({key::f9});
    EXPECT_EQ(shown_file(h), "b.txt");
    EXPECT_EQ(cursor_spot(h), (screen_spot{22, 0})) << "the lower window's last text row";
    EXPECT_EQ(h.trimmed(22), "b31");
    // The lower window has rows 7 to 22. With b31 on row 22, row 7 is 15 lines higher and shows
    // b16.
    EXPECT_EQ(h.trimmed(7), "b16");
    EXPECT_EQ(h.trimmed(4), "a5") << "the upper window keeps its buffer";
    h.keys({key::alt_j});
    EXPECT_EQ(cursor_spot(h), (screen_spot{4, 0}));
    // Row 6 is the upper window's status row. The first 14 characters end inside the line count,
    // so "/ 4" is the start of 40.
    EXPECT_EQ(h.row(6).substr(0, 14), " Row: 5    / 4");
    h.keys({key::f9});
    EXPECT_EQ(h.trimmed(4), "b31") << "fitted to the upper window: on its last text row";
    // The upper window's text ends at row 4, so with b31 there the top row shows b27. The view has
    // to be fitted again for each window the buffer appears in.
    EXPECT_EQ(h.trimmed(0), "b27");
}

TEST_F(BufferList, F9AfterTheDisplayGotShorterKeepsTheCursorOnTheScreen) {
    editor_harness h(50);
    h.start(files(2));
    press(h, key::down, 35);  // a36 on row 35
    // Leaves a.txt in the background, so the resize happens while its stored row is not on
    // display.
    h.keys({key::f9});
    // The stored row 35 does not exist on a display of 25 rows. It has to be corrected when the
    // buffer is shown again, or the cursor would land off the screen.
    h.pc.push_resize(25);
    h.pass();
    h.keys({key::f9});
    EXPECT_EQ(read_status(h).line_no, 36);
    EXPECT_EQ(cursor_spot(h), (screen_spot{22, 0}));
    EXPECT_EQ(h.trimmed(22), "a36");
}

TEST_F(BufferList, F4ClosesAnUnchangedBufferAtOnce) {
    editor_harness h;
    h.start(files(3));
    h.keys({key::f4});
    EXPECT_EQ(order(h.ed), "[b.txt] c.txt ") << "the first buffer gone: the next one";
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(h.trimmed(0), "b1");
    // F9 goes to c.txt, the last in the list, and closing it falls back to b.txt. Only the first
    // buffer has nothing before it and hands over to the one after.
    h.keys({key::f9, key::f4});
    EXPECT_EQ(order(h.ed), "[b.txt] ") << "any other: the one before it";
    h.keys({key::f4});
    EXPECT_TRUE(h.finished()) << "the last buffer closed ends the editor";
}

TEST_F(BufferList, F4AsksBeforeAbandoningChanges) {
    editor_harness h;
    h.start(files(2));
    h.type("x");
    h.keys({key::f4});
    EXPECT_EQ(h.message(), " Abandon Edits - Are You REALLY Sure ?? (Y/N)");
    h.keys({'n'});
    EXPECT_EQ(order(h.ed), "[a.txt] b.txt ");
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(h.trimmed(0), "xa1");
    // Esc counts as a no, just like the n before it, and the change must survive both.
    h.keys({key::f4, key::esc});
    EXPECT_EQ(order(h.ed), "[a.txt] b.txt ") << "only Y abandons";
    h.keys({key::f4, 'y'});
    EXPECT_EQ(order(h.ed), "[b.txt] ");
    // Abandoning drops the edit in memory, so the file still starts with its old line and not with
    // "xa1".
    EXPECT_EQ(read("a.txt").substr(0, 3), "a1\n") << "nothing was written";
    // b.txt needs a change of its own before F4 asks again. The capital Y is accepted too, and as
    // this is the last buffer the editor ends.
    h.keys({key::right, key::del, key::f4, 'Y'});
    EXPECT_TRUE(h.finished());
}

TEST_F(BufferList, F4OfTheBufferBothWindowsShowLeavesBothOnTheOneBefore) {
    editor_harness h;
    h.start(files(2));
    h.keys({key::f9});
    press(h, key::down, 9);
    h.keys({key::alt_o});  // both windows show b.txt
    // The closed buffer is still recorded for the window that is not active. That record has to be
    // moved to a.txt as well, or the next switch would go to a buffer that is gone.
    h.keys({key::f4});
    EXPECT_EQ(order(h.ed), "[a.txt] ");
    EXPECT_EQ(h.trimmed(12), "a1");
    EXPECT_EQ(h.status_row().substr(0, 14), " Row: 1    / 4");
    EXPECT_EQ(h.trimmed(0), "a1") << "the upper window no longer shows the closed buffer";
    // Split from row 9, the upper window has its status row on row 11 and the lower one its text
    // from row 12.
    EXPECT_EQ(h.row(11).substr(0, 14), " Row: 1    / 4");
    h.keys({key::alt_j});
    EXPECT_EQ(shown_file(h), "a.txt") << "the other window's record follows";
    EXPECT_EQ(h.row(11).substr(0, 14), " Row: 1    / 4");
    EXPECT_EQ(h.trimmed(0), "a1");
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
}

TEST_F(BufferList, F4InTheLowerWindowRepairsTheUpperWindowsRecord) {
    editor_harness h;
    h.start(files(3));
    press(h, key::down, 9);
    h.keys({key::alt_o, key::f9});  // both showed a.txt; the lower one now b.txt
    h.keys({key::f4});
    EXPECT_EQ(shown_file(h), "a.txt");
    h.keys({key::alt_j});
    EXPECT_EQ(cursor_spot(h), (screen_spot{9, 0}));
    EXPECT_EQ(h.row(11).substr(0, 14), " Row: 10   / 4");
    h.keys({key::alt_j, key::f4});  // a.txt goes: both windows show c.txt
    EXPECT_EQ(order(h.ed), "[c.txt] ");
    h.keys({key::alt_j});
    EXPECT_EQ(h.row(11).substr(0, 14), " Row: 1    / 4");
    EXPECT_EQ(h.trimmed(0), "c1");
}

TEST_F(BufferList, F2InTheLowerWindowFitsTheBufferThatComesBack) {
    editor_harness h;
    h.start(files(2));
    press(h, key::down, 20);  // a21 on row 20 of the single window
    h.keys({key::f9});
    press(h, key::down, 10);
    h.keys({key::alt_o});  // b.txt in both windows
    // b.txt has no changes, so F2 closes it without a question and a.txt comes back into a window
    // it was never fitted to.
    h.keys({key::f2});
    EXPECT_EQ(order(h.ed), "[a.txt] ");
    // The cursor was 20 rows below the top of the single window. The lower window, with text from
    // row 13, has no room for that distance, so the cursor goes to its last row and the view
    // scrolls to match.
    EXPECT_EQ(cursor_spot(h), (screen_spot{22, 0})) << "on the lower window's last text row";
    EXPECT_EQ(h.trimmed(22), "a21");
    EXPECT_EQ(h.trimmed(0), "a1") << "the upper window shows what is left";
}

TEST_F(BufferList, AltF3OpensAnEmptyBufferAfterTheCurrentOne) {
    editor_harness h;
    h.start(files(3));
    h.keys({key::f9, key::alt_f3});
    EXPECT_EQ(h.message(), " Buffer To Open:");
    // The prompt takes 16 columns and a blank follows, so the input starts at column 17.
    EXPECT_EQ(cursor_spot(h), (screen_spot{23, 17}));
    // The carriage return ends the input as the Enter key does. The new buffer goes in behind
    // b.txt, the current one, and not at the end of the list.
    h.type("d.txt\r");
    EXPECT_EQ(order(h.ed), "a.txt b.txt [d.txt] c.txt ");
    EXPECT_EQ(h.message(), " Buffer Opened - OK");
    EXPECT_EQ(h.status_row().substr(0, 14), " Row: 1    / 1");
    EXPECT_EQ(h.trimmed(0), "");
    EXPECT_FALSE(h.ed.cur_buffer()->modified());
    h.keys({key::alt_f3, key::esc});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    // Enter with nothing typed acts like Esc here: no buffer is made and d.txt stays current.
    h.keys({key::alt_f3, key::enter});
    EXPECT_EQ(order(h.ed), "a.txt b.txt [d.txt] c.txt ") << "no name, no buffer";
}

TEST_F(BufferList, AltF3WithTheNameOfAFileStartsEmptyAndSavingWritesThatFile) {
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start(files(1));
    // Written after the start, so the file exists on disk without being in any buffer.
    write("old.txt", "kept until saved\n");
    h.keys({key::alt_f3});
    h.type(path("old.txt") + "\r");
    EXPECT_EQ(h.trimmed(0), "") << "the file is not read";
    EXPECT_EQ(read("old.txt"), "kept until saved\n");
    h.type("new");
    // Alt-F2 saves and keeps the buffer open. The name was given when the buffer was opened, so
    // the file is replaced without a question, unlike after a rename to an existing file.
    h.keys({key::alt_f2});
    EXPECT_EQ(read("old.txt"), "new\r\n");
}

TEST_F(BufferList, AnEmptyBufferRenamedToAnExistingFileAsksBeforeReplacingIt) {
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start(files(1));
    write("keep.txt", "not seen in the editor\n");
    h.keys({key::alt_f3});
    // fresh.txt is never written: the buffer has no file of its own when it takes the name of one
    // that exists.
    h.type(path("fresh.txt") + "\r");
    h.type("new");
    h.keys({key::alt_r});
    h.type(path("keep.txt") + "\r");
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " File Already Exists - Overwrite ? (Y/N)");
    // The no keeps both the file and the new name, so the next Alt-F2 asks the same question
    // again.
    h.type("n");
    EXPECT_EQ(read("keep.txt"), "not seen in the editor\n");
    h.keys({key::alt_f2});
    h.type("y");
    EXPECT_EQ(read("keep.txt"), "new\r\n");
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " File Saved - OK") << "its own file now: no question";
}

TEST_F(BufferList, AltRRenamesAndMarksTheBufferModifiedEvenWhenCancelled) {
    editor_harness h;
    h.start(files(1));
    h.keys({key::alt_r});
    EXPECT_EQ(h.message(), " Rename Buffer To :");
    EXPECT_EQ(cursor_spot(h), (screen_spot{23, 20}));
    h.keys({key::esc});
    EXPECT_EQ(shown_file(h), "a.txt");
    EXPECT_EQ(h.message(), " Press F1 for Help");
    // The modified flag is set even by a rename that was left with Esc. The question on F4 does
    // not rest on this flag alone: the case rename_left_with_esc expects none.
    EXPECT_TRUE(h.ed.cur_buffer()->modified());
    h.keys({key::alt_r});
    h.type(path("renamed.txt") + "\r");
    EXPECT_EQ(shown_file(h), "renamed.txt");
    h.keys({key::f2});
    EXPECT_TRUE(h.finished()) << "F2 saves the modified buffer under its new name and closes it";
    EXPECT_EQ(read("renamed.txt").substr(0, 6), "a1\na2\n") << "with the bare LF line ends it was loaded with";
    // Renaming the buffer does not rename the file: a.txt stays on disk beside the new one.
    EXPECT_EQ(read("a.txt").substr(0, 6), "a1\na2\n");
}

// A user's session: five files at once, one of them edited through both
// windows of a split screen, buffers closed and a new one opened and saved.
TEST_F(BufferList, FiveFilesOneEditedInBothWindows) {
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start(files(5));
    // Six steps round five buffers are one full turn and one step more, from a.txt to b.txt.
    press(h, key::f9, 6);
    EXPECT_EQ(shown_file(h), "b.txt");
    press(h, key::down, 11);
    h.keys({key::alt_o});  // b12 on row 11 above, on row 14 below
    h.type("lower ");
    // Typing left the cursor on the line of b12, so three Downs reach b15 and Alt-L takes that
    // one.
    press(h, key::down, 3);
    h.keys({key::alt_l});  // b15 goes
    h.keys({key::alt_j});
    EXPECT_EQ(cursor_spot(h), (screen_spot{11, 0}));
    EXPECT_EQ(h.row(13).substr(0, 14), " Row: 12   / 3");
    h.keys({key::ctrl_home});
    h.type("upper\r");
    h.keys({key::alt_j});
    EXPECT_EQ(h.trimmed(17), "b16") << "the lower window: its cursor line is line 16 now";
    EXPECT_EQ(h.status_row().substr(0, 14), " Row: 16   / 4");
    h.keys({key::alt_f2});
    // The line made by Enter is expected with a bare LF like the loaded ones, although
    // new_lines_lf is off. The new buffer f.txt below gets CR LF.
    std::string expected = "upper\n";
    for (int line = 1; line <= 40; ++line) {
        if (line == 12) expected += "lower ";
        if (line != 15) expected += "b" + std::to_string(line) + "\n";
    }
    EXPECT_EQ(read("b.txt"), expected);
    // F9 moves to c.txt, and closing it returns to b.txt, the one before it, so Alt-F3 puts f.txt
    // right after b.txt.
    h.keys({key::alt_o, key::f9, key::f4});  // c.txt closed: b.txt current again
    EXPECT_EQ(order(h.ed), "a.txt [b.txt] d.txt e.txt ");
    h.keys({key::alt_f3});
    h.type(path("f.txt") + "\r");
    h.type("six");
    h.keys({key::alt_f2, key::f9});
    EXPECT_EQ(read("f.txt"), "six\r\n");
    EXPECT_EQ(order(h.ed), "a.txt b.txt f.txt [d.txt] e.txt ");
    EXPECT_EQ(h.trimmed(0), "d1");
    h.keys({key::alt_x});
    EXPECT_TRUE(h.finished()) << "b.txt and f.txt are saved: leaving asks nothing";
}

// F4 and Alt-X ask only over work that is not on disk: what was typed since
// the last save, and a buffer renamed and not yet saved under its new name.
struct unsaved_case {
    const char* name;
    // The steps run in order. A text that matches none of the key names is typed as it is, so "x"
    // and "y" are edits and not answers to a question.
    std::vector<std::string> steps;  // a key by its name below, or typed text
    bool asks;
};

void PrintTo(const unsaved_case& c, std::ostream* out) { *out << c.name; }

// BufferList already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class QuestionsOverUnsavedWork : public BufferList, public ::testing::WithParamInterface<unsaved_case> {
protected:
    void run_steps(editor_harness& h) {
        for (const std::string& step : GetParam().steps) {
            // "F2" stands for Alt-F2, which saves and leaves the buffer open. Plain F2 would close
            // the only buffer and end the editor before the key under test.
            if (step == "F2") h.keys({key::alt_f2});
            else if (step == "UNDO") h.keys({key::ctrl_z});
            else if (step == "RENAME") h.keys({key::alt_r});
            else if (step == "ESC") h.keys({key::esc});
            else if (step == "NEW NAME") h.type(path("new.txt") + "\r");
            else if (step == "OWN NAME") h.type(path("a.txt") + "\r");
            else h.type(step);
        }
    }
};

TEST_P(QuestionsOverUnsavedWork, F4AndAltXAskOnlyWhenWorkIsNotOnDisk) {
    const unsaved_case& c = GetParam();
    for (const int leave : {key::f4, key::alt_x}) {
        std::filesystem::remove(path("new.txt"));  // a save of the first round must not make it exist
        editor_harness h;
        // files(1) writes a.txt anew, so what the F4 round saved does not reach the Alt-X round.
        h.start(files(1));
        run_steps(h);
        h.keys({leave});
        EXPECT_EQ(h.message() == " Abandon Edits - Are You REALLY Sure ?? (Y/N)", c.asks)
            << (leave == key::f4 ? "F4: " : "Alt-X: ") << h.message();
        EXPECT_EQ(h.finished(), !c.asks) << "the only buffer: closing it ends the editor too";
        if (c.asks) {
            // Answering the question shows that it really was the abandon prompt and that a yes
            // still leads out.
            h.keys({'y'});
            EXPECT_TRUE(h.finished());
        }
    }
}

// What counts is the difference from the disk, not whether there was an edit. Undo after a save
// takes the text away from what was saved, so it asks. A rename asks until it is saved under the
// new name, but a rename to the buffer's own name changes nothing and does not.
const unsaved_case unsaved_cases[] = {
    {"typed", {"x"}, true},
    {"typed_and_saved", {"x", "F2"}, false},
    {"typed_after_the_save", {"x", "F2", "y"}, true},
    {"undone_after_the_save", {"x", "F2", "UNDO"}, true},
    {"renamed", {"RENAME", "NEW NAME"}, true},
    {"renamed_and_saved", {"RENAME", "NEW NAME", "F2"}, false},
    {"renamed_to_its_own_name", {"RENAME", "OWN NAME"}, false},
    {"rename_left_with_esc", {"RENAME", "ESC"}, false},
};

INSTANTIATE_TEST_SUITE_P(BufferList, QuestionsOverUnsavedWork, ::testing::ValuesIn(unsaved_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mivo::testing
