/*
 * Runs a whole editor on scripted key presses and checks the screen, the cursor and the editor's
 * own state afterwards. The editor tests build an editor_harness, call start() with the file names
 * and only then feed keys; a later call goes on from the state the earlier one left, so a prompt
 * can be opened in one call and answered in the next. Row 23 is the message row, where most
 * commands leave their trace. The last test needs no editor and checks the translation of key
 * words alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "core/keyboard.h"
#include "file/file_record.h"
#include "support/editor_harness.h"
#include "support/positions.h"

namespace mivo::testing {
namespace {

// The first message also tells the start-up state: Ins answers OFF first because insert mode
// starts on, while Ctrl-S starts with case respected.
struct toggle_case {
    int code;
    const char* first;   // message after one press
    const char* second;  // after a second press
};

TEST(LoopCommands, TogglesShowTheirMessages) {
    const toggle_case cases[] = {
        {key::ins, " Insert Toggled OFF", " Insert Toggled ON"},
        {key::alt_i, " Autoindent Toggled -|- OFF", " Autoindent Toggled -|- ON"},
        {key::alt_n, " Snow Checking - On", " Snow Checking - Off"},
        {key::ctrl_s, " Ignore Case in Searches", " Do NOT Ignore Case in Searches"},
        {key::ctrl_d, " Search Direction Toggled -|- UP", " Search Direction Toggled -|- DOWN"},
    };
    for (const toggle_case& c : cases) {
        // A new editor for each row keeps one switch from being seen through the state another has
        // left.
        editor_harness h;
        h.start({"x"});
        h.keys({c.code});
        EXPECT_EQ(h.trimmed(23), c.first);
        h.keys({c.code});
        EXPECT_EQ(h.trimmed(23), c.second);
    }
}

TEST(LoopCommands, InsSwitchesTheCursorShape) {
    editor_harness h;
    h.start({"x"});
    EXPECT_EQ(h.pc.shape(), h.ed.cursor_insert);
    h.keys({key::ins});
    EXPECT_EQ(h.pc.shape(), h.ed.cursor_normal);
    EXPECT_FALSE(h.ed.insert_mode);
}

TEST(LoopCommands, AltKTogglesTheClockWithoutAMessage) {
    editor_harness h;
    h.start({"x"});
    h.keys({key::alt_k});
    EXPECT_TRUE(h.ed.clock_on);
    // This is the message from start-up, still there because the clock's toggle writes none of its
    // own.
    EXPECT_EQ(h.trimmed(23), " Press F1 for Help");
    h.keys({key::alt_k});
    EXPECT_FALSE(h.ed.clock_on);
}

TEST(LoopCommands, TabWidthTakesOnlyTwoToNine) {
    // '1' lies just below the range; the others are zero, a letter and Esc. The characters are
    // written as int because the list must have one element type, that of key::esc.
    for (int bad : {int{'1'}, int{'0'}, int{'a'}, key::esc}) {
        editor_harness h;
        h.start({"x"});
        h.keys({key::ctrl_t, bad});
        EXPECT_EQ(h.ed.tab_width, 4);
        EXPECT_EQ(h.trimmed(23), " Enter New TAB Value <2 - 9>") << bad;
    }
    editor_harness h;
    h.start({"x"});
    h.keys({key::ctrl_t});
    EXPECT_TRUE(h.pc.cursor_hidden());
    h.keys({'8'});
    EXPECT_EQ(h.ed.tab_width, 8);
    EXPECT_EQ(h.trimmed(23), " Tabs Changed");
}

// A buffer shown again after the tab width changed keeps its cursor on its
// character (found by the key-stream fuzzing).
TEST(LoopCommands, TabWidthMovesTheCursorOfEveryBuffer) {
    editor_harness h;
    h.start({"first", "second"});
    h.keys({key::f9, key::tab});
    h.type("ab");  // cursor after "\tab": column 5 with tabs of 4
    // The width is changed while "second" is out of sight, and the last F9 brings it back. Its one
    // tab grows from 4 to 8 columns, so the cursor must move by the same 4, from column 5 to 9.
    h.keys({key::f9, key::ctrl_t, '8', key::f9});
    ASSERT_EQ(file_of(*h.ed.cur_buffer()).name, "second");
    EXPECT_EQ(shown_at(h.ed.view().hscroll, h.ed.view().cursor_col), display_col(9));
    // The cursor address counts cells row by row, so the remainder is the column on the screen
    // itself, checked apart from the editor's own view.
    EXPECT_EQ(h.pc.cursor_address() % h.pc.screen_cols(), 9);
}

TEST(LoopCommands, EscCancelsTheBlockAndShowsMessageZero) {
    editor_harness h;
    h.start({"x"});
    edit_buffer& b = *h.ed.cur_buffer();
    b.block_on = true;
    b.block_anchor_no = 1;
    // Another message has to stand on the row first, or message zero after Esc could simply be the
    // one from start-up.
    h.keys({key::ctrl_d});
    EXPECT_EQ(h.trimmed(23), " Search Direction Toggled -|- UP");
    h.pc.push_code(key::esc);
    h.pc.push_pause();
    h.run();
    EXPECT_FALSE(b.block_on);
    EXPECT_EQ(b.block_anchor_no, 0);
    EXPECT_EQ(h.trimmed(23), " Press F1 for Help");
    // With no block, Esc still shows message 0 and redraws.
    h.keys({key::esc});
    EXPECT_EQ(h.trimmed(23), " Press F1 for Help");
}

TEST(LoopCommands, MessageRowShowsTheBlockTextWhileMarking) {
    editor_harness h;
    h.start({"x"});
    h.ed.cur_buffer()->block_on = true;
    // The mark was set by hand, without a key, so the loop needs another pass before the row can
    // show it.
    h.pass();
    EXPECT_EQ(h.trimmed(23), " Defining Block - F7 to end block definition, <ESC> to Abort");
}

TEST(LoopCommands, AltVShowsItsMessageAndTheNextKeyIsNotACommand) {
    editor_harness h;
    h.start({"x"});
    h.keys({key::alt_v});
    EXPECT_EQ(h.trimmed(23), " Next Character Entered Verbatum");
    // The text is 32 characters long; the 33rd checks that the cell after it is blank.
    EXPECT_EQ(h.message_row().substr(0, 33), " Next Character Entered Verbatum ");
    // With no changes Alt-X would leave at once, so an editor still running shows that the key was
    // taken as a character. The flag is used up by that one key.
    h.keys({key::alt_x});
    EXPECT_FALSE(h.finished());
    EXPECT_FALSE(h.ed.verbatim_next);
}

TEST(LeaveEditor, AtOnceWhenNoBufferIsChanged) {
    editor_harness h;
    h.start({"a", "b"});
    h.keys({key::alt_x});
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(h.pc.stdout_text(), "Thank you for using Mivo\n");
    EXPECT_TRUE(h.pc.display_released());
    // The editor ran with the insert shape, so leaving has to put the normal one back.
    EXPECT_EQ(h.pc.shape(), h.ed.cursor_normal);
}

// Changes in a buffer that is not current are not lost without a word: the
// question comes over that buffer, which stays current when the answer is no.
TEST(LeaveEditor, AsksOverAnotherBufferThatHoldsChanges) {
    editor_harness h;
    h.start({"a", "b", "c"});
    h.keys({key::f9});
    h.type("unsaved work");
    // The second F9 goes on to "c", which has no changes: the question must come from looking at
    // the other buffers too.
    h.keys({key::f9, key::alt_x});
    EXPECT_EQ(h.trimmed(23), " Abandon Edits - Are You REALLY Sure ?? (Y/N)");
    EXPECT_EQ(h.trimmed(0), "unsaved work") << "the changed buffer is shown";
    EXPECT_NE(h.status_row().find("File : b"), std::string::npos) << h.status_row();
    h.type("n");
    EXPECT_FALSE(h.finished());
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, "b");
    // The earlier no is not remembered, so the question comes again and needs its own yes.
    h.keys({key::alt_x, 'y'});
    EXPECT_TRUE(h.finished());
}

TEST(LeaveEditor, AsksOverUnsavedWorkAndOnlyYesLeaves) {
    // Enter counts as no, so a key pressed from habit does not throw the work away.
    for (int answer : {int{'n'}, key::esc, key::enter}) {
        editor_harness h;
        h.start({"x"});
        h.type("work");
        h.keys({key::alt_x});
        EXPECT_EQ(h.trimmed(23), " Abandon Edits - Are You REALLY Sure ?? (Y/N)");
        EXPECT_TRUE(h.pc.cursor_hidden());
        h.keys({answer});
        EXPECT_FALSE(h.finished()) << answer;
        EXPECT_EQ(h.trimmed(23), " Press F1 for Help");
    }
    for (int answer : {'y', 'Y'}) {
        editor_harness h;
        h.start({"x"});
        h.type("work");
        h.keys({key::alt_x, answer});
        EXPECT_TRUE(h.finished()) << answer;
    }
}

TEST(ShutDown, RestoresTheStartUpDirectory) {
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const auto elsewhere = std::filesystem::temp_directory_path();
    editor_harness h;
    h.start({"x"});
    // The move comes after start(), when the editor already knows its start-up directory. The
    // working directory belongs to the whole process, so without the way back later tests would
    // run elsewhere too.
    ASSERT_EQ(chdir(elsewhere.c_str()), 0);
    h.keys({key::alt_x});
    char after[PATH_MAX];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(after, here);
}

TEST(StartUp, NamedFilesGetBuffersInOrderAndTheFirstIsCurrent) {
    editor_harness h;
    h.start({"one.c", "two.c", "missing.c"});
    std::vector<std::string> names;
    for (edit_buffer* b = h.ed.store.buffer_list; b; b = b->next()) names.push_back(file_of(*b).name);
    EXPECT_EQ(names, (std::vector<std::string>{"one.c", "two.c", "missing.c"}));
    // Loading the later names must not leave the last one current.
    EXPECT_EQ(h.ed.cur_buffer(), h.ed.store.buffer_list);
    EXPECT_NE(h.status_row().find("File : one.c"), std::string::npos);
    EXPECT_EQ(h.ed.macro_file_default, h.ed.start_dir);
}

TEST(StartUp, TheKeyEndingTheBannerIsCarriedOut) {
    editor_harness h;
    h.start();
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, "NEWFILE");
    // No file was named, so the banner is still waiting. This one key both ends it and toggles the
    // case switch; if the banner swallowed it, ignore_case would stay false.
    h.keys({key::ctrl_s});
    EXPECT_TRUE(h.ed.ignore_case);
    EXPECT_EQ(h.trimmed(23), " Ignore Case in Searches");
    EXPECT_EQ(h.row(7).find("Mivo"), std::string::npos) << "the window was drawn over the banner";
    EXPECT_EQ(h.status_row().substr(0, 27), " Row: 1    / 1      Col:  1");
}

TEST(StartUp, TooLittleMemoryForTheSaveAreaEnds) {
    editor_harness h(25, 3, 3000);
    h.start({"x"});
    // No key was fed: the editor is already finished when start() returns.
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(h.pc.stdout_text(), "Sorry Not enough Memory\n");
}

// A key word holds the character in its low byte and the scan code in its high byte. A low byte
// other than zero is the code itself, as 0x61 is 'a'. With a zero there, the scan code with its
// top bit set is used: 0x10 gives 16 + 128 = 144. 0x80 has that bit already and stays 128, the
// same code that the empty word gets.
TEST(Keyboard, KeyCodesOfBiosKeyWords) {
    EXPECT_EQ(key_code_of(0x1E61), 'a');
    EXPECT_EQ(key_code_of(0x2D00), key::alt_x);
    EXPECT_EQ(key_code_of(0x8000), key::alt_9);
    EXPECT_EQ(key_code_of(0x8100), key::alt_0);
    EXPECT_EQ(key_code_of(0x0000), 128) << "Ctrl-Break's empty word reads as Alt-9";
    EXPECT_EQ(key_code_of(0x00C8), 200) << "Alt+keypad 200 reads as Up";
    EXPECT_EQ(key_code_of(0x1000), 144) << "Alt-Q";
}

}  // namespace
}  // namespace mivo::testing
