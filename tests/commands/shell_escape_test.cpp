// F10, Alt-F10 and Ctrl-C on the headless machine, whose shell runner only
// records what it was asked to run and what the screen held meanwhile.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

// The mouse moves to the cell (no button), and the pointer with it.
void point_at(editor_harness& h, int row, int col) {
    h.pc.push_mouse(row, col, false);
    h.run();
    // ASSERT_EQ leaves this helper, not the test that called it, so the test still goes on after a
    // failure here.
    ASSERT_EQ(pointer_spot(h), (screen_spot{row, col}));
}

// Compares characters and not attributes, so a cleared screen passes whatever its colours; a
// screen without cells passes too.
bool blank(const std::vector<cell>& screen) {
    for (const cell& c : screen)
        if (c.ch != ' ') return false;
    return true;
}

TEST(DosCommand, RunsTheTypedCommandAndPutsTheScreenBack) {
    editor_harness h;
    start_with(h, {"int main() {", "}"});
    point_at(h, 5, 10);
    // The pointer stands on row 5, away from both rows, so it cannot account for a difference
    // found in them later.
    const std::string top = h.row(0), status = h.status_row();
    h.keys({key::f10});
    EXPECT_EQ(h.message(), " Enter DOS Command :");
    // The prompt's 20 characters fill columns 0 to 19 of row 23; the answer starts at column 21.
    EXPECT_EQ(cursor_spot(h), (screen_spot{23, 21}));
    EXPECT_EQ(h.pc.mouse_cursor_row(), -1) << "no pointer while the command is typed";
    h.type("make -k 'all' && ls -l\r");
    // The quotes and && must arrive unchanged, without the \r that ended the answer. ASSERT stops
    // the test if nothing ran, because the next check reads element 0.
    ASSERT_EQ(h.pc.shell_commands(), std::vector<std::string>{"make -k 'all' && ls -l"});
    EXPECT_TRUE(blank(h.pc.screens_at_shell()[0])) << "the editor's screen is put away meanwhile";
    EXPECT_EQ(h.row(0), top);
    EXPECT_EQ(h.status_row(), status);
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(h.pc.shape(), h.ed.cursor_insert);
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
    EXPECT_TRUE(h.pc.mouse_reporting());
    EXPECT_EQ(pointer_spot(h), (screen_spot{5, 10})) << "the pointer is back where the mouse is";
    // at() gives the cell beneath the pointer and shown_at() what is displayed there: the same
    // character with another attribute.
    EXPECT_EQ(h.pc.shown_at(5, 10).ch, h.at(5, 10).ch) << "in colour, over the cell's own character";
    EXPECT_NE(h.pc.shown_at(5, 10).attr, h.at(5, 10).attr);

    h.keys({key::f10});
    EXPECT_EQ(h.message(), " Enter DOS Command :") << "no old answer offered";
}

TEST(DosCommand, NothingRunsForAnEmptyAnswerOrEsc) {
    // Enter alone, then Esc, with a fresh editor for both so that neither leans on state left by
    // the other.
    for (const char* answer : {"\r", "\x1b"}) {
        editor_harness h;
        start_with(h, {"text"});
        point_at(h, 5, 10);
        h.keys({key::f10});
        h.type(answer);
        EXPECT_TRUE(h.pc.shell_commands().empty());
        EXPECT_EQ(h.message(), " Press F1 for Help");
        EXPECT_EQ(h.trimmed(0), "text");
        EXPECT_EQ(pointer_spot(h), (screen_spot{5, 10})) << "the pointer is shown again all the same";
    }
}

TEST(DosCommand, AFailingInterpreterReturnsQuietly) {
    editor_harness h;
    start_with(h, {"text"});
    // The run reports -1 but is recorded all the same, hence the one entry expected below.
    h.pc.set_shell_status(-1);
    h.keys({key::f10});
    h.type("no-such-command\r");
    EXPECT_EQ(h.pc.shell_commands().size(), 1u);
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(h.trimmed(0), "text");
    EXPECT_EQ(h.pc.stdout_text(), "");
}

TEST(DosCommand, InsertModeOffGivesTheNormalCursorBack) {
    editor_harness h;
    start_with(h, {"text"});
    // Ins turns insert mode off before the prompt opens, so the shape set on return has to follow
    // the mode and not be a fixed insert cursor.
    h.keys({key::ins, key::f10});
    h.type("true\r");
    EXPECT_EQ(h.pc.shape(), h.ed.cursor_normal);
}

TEST(DosShell, StartsAnInteractiveShellUnderItsBanner) {
    editor_harness h;
    start_with(h, {"int x;"});
    point_at(h, 5, 10);
    const std::string top = h.row(0);
    h.keys({key::alt_f10});
    ASSERT_EQ(h.pc.shell_commands(), std::vector<std::string>{""});
    EXPECT_TRUE(blank(h.pc.screens_at_shell()[0]));
    EXPECT_EQ(h.pc.stdout_text(),
              std::string(17, ' ') + "*****  Type EXIT To Return to Editor   *****\n");
    EXPECT_EQ(h.row(0), top);
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(h.pc.shape(), h.ed.cursor_insert);
    EXPECT_EQ(pointer_spot(h), (screen_spot{5, 10}));
    EXPECT_NE(h.pc.shown_at(5, 10).attr, h.at(5, 10).attr);
}

TEST(ShellEscapes, AMacroRecordsAndReplaysTheCommandTypedForF10) {
    editor_harness h;
    start_with(h, {"text"});
    // Starts the definition of macro 4; the keys up to the next Alt-M are recorded and carried out
    // at once.
    h.keys({key::alt_m, 'D', '4'});
    h.keys({key::f10});
    h.type("make\r");
    EXPECT_EQ(h.message(), " Macro Definition in Progress -|- ALT M to End");
    h.keys({key::alt_f10});
    EXPECT_EQ(h.message(), " Macro Definition in Progress -|- ALT M to End");
    // The Alt-digit codes follow one another, so alt_1 + 3 is Alt-4 and plays the macro defined
    // above.
    h.keys({key::alt_m, key::alt_1 + 3});
    // The first pair ran during recording, the second on replay. The keys typed into the prompt
    // must be recorded too, or the replayed F10 would have no answer.
    EXPECT_EQ(h.pc.shell_commands(), (std::vector<std::string>{"make", "", "make", ""}));
    EXPECT_EQ(h.trimmed(0), "text");
}

TEST(CtrlC, YesQuitsWhateverIsUnsavedAnythingElseGoesOn) {
    for (int answer : {int{'y'}, int{'Y'}}) {
        editor_harness h;
        start_with(h, {"text"});
        // Leaves unsaved work behind, yet a single y has to finish the editor without a second
        // question.
        h.type("changed");
        h.keys({key::ctrl_c});
        EXPECT_EQ(h.message(), " CTL-C Detected: Quit ?(Y/N)");
        EXPECT_TRUE(h.pc.cursor_hidden());
        h.keys({answer});
        EXPECT_TRUE(h.finished());
        EXPECT_EQ(h.pc.stdout_text(), "Thank you for using Mivo\n");
    }
    // A second Ctrl-C at the question is an answer like n or Esc and must not end the editor.
    for (int answer : {int{'n'}, key::esc, key::ctrl_c}) {
        editor_harness h;
        start_with(h, {"text"});
        h.keys({key::ctrl_c, answer});
        EXPECT_FALSE(h.finished());
        EXPECT_EQ(h.message(), " Press F1 for Help");
    }
}

}  // namespace
}  // namespace mivo::testing
