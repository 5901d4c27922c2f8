// Ctrl-Z takes back one command's changes, Ctrl-Y does them again: what one
// step is, where the cursor goes, the messages, each buffer's own history,
// and what the history does when memory runs short.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/keyboard.h"
#include "support/cursor_readout.h"
#include "support/file_fixture.h"
#include "text/history.h"

namespace mivo::testing {
namespace {

namespace fs = std::filesystem;
using lines = std::vector<std::string>;

// Queues every code before the editor runs, so a command that asks for more, such as F5 with its
// two texts, finds its answers waiting.
void keys(editor_harness& h, const std::vector<int>& codes) {
    for (int code : codes) h.pc.push_code(code);
    h.run();
}

struct step_case {
    const char* what;
    // Every step of before and last together must undo back to exactly this text, so neither may
    // rely on a change made outside the keys.
    lines start;
    std::vector<int> before;  // keys of earlier steps
    std::vector<int> last;    // the command one Ctrl-Z takes back
};

// Each last holds the keys of one whole command, prompts and answers included. In "overwriting"
// Ins changes no text, so before leaves "abcd", the typing makes it "xycd" and a single Ctrl-Z
// must restore both characters. In the Alt-V case the Ctrl-Z belongs to the command: Alt-V takes
// it as a character to insert, so it undoes nothing.
const step_case step_cases[] = {
    {"a run of typing", {"x"}, {}, {'a', 'b', 'c'}},
    {"typing after a cursor move", {"x"}, {'a', 'b', key::left}, {'c', 'd'}},
    {"typing after Enter", {"x"}, {'a', key::enter}, {'b', 'c'}},
    {"Enter with its indentation", {"\tif (a)", ""}, {key::end}, {key::enter}},
    {"one backspace of several", {"abcd"}, {key::end, key::backspace}, {key::backspace}},
    {"Alt-W", {"one two three"}, {key::alt_w}, {key::alt_w}},
    {"Alt-E", {"one two"}, {key::right}, {key::alt_e}},
    {"Ctrl-E", {"one two"}, {key::end}, {key::ctrl_e}},
    {"Alt-D L", {"1", "2"}, {}, {key::alt_d, 'L'}},
    {"Alt-L", {"1", "2", "3"}, {key::alt_l}, {key::alt_l}},
    {"Alt-L on the only line", {"1"}, {}, {key::alt_l}},
    {"Alt-U", {"1", "2", "3"}, {key::alt_l}, {key::alt_u}},
    {"a block deleted", {"1", "2", "3", "4"}, {}, {key::f7, key::down, key::down, key::f7, 'D'}},
    {"a block moved", {"1", "2", "3", "4"}, {}, {key::f7, key::down, key::f7, 'M', '1'}},
    {"a register inserted", {"1", "2", "3"}, {key::f7, key::f7, 'C', '1'}, {key::f8, '1'}},
    {"F5", {"a a a"}, {}, {key::f5, 'a', key::enter, 'b', key::enter}},
    {"F6 after F5", {"a a a a"}, {key::f5, 'a', key::enter, 'b', key::enter}, {key::f6}},
    {"Alt-F6", {"a a a"}, {key::f5, 'a', key::enter, 'b', key::enter}, {key::alt_f6}},
    {"Tab", {"x"}, {'a'}, {key::tab}},
    {"Alt-V and its character", {"x"}, {'a'}, {key::alt_v, key::ctrl_z}},
    {"Del joining lines", {"ab", "cd"}, {key::end}, {key::del}},
    {"overwriting", {"abcd"}, {key::ins}, {'x', 'y'}},
};

TEST(UndoSteps, OneCtrlZTakesBackOneCommand) {
    for (const step_case& c : step_cases) {
        editor_harness h;
        start_with(h, c.start);
        keys(h, c.before);
        const lines before = buffer_lines(h.ed);
        keys(h, c.last);
        const lines after = buffer_lines(h.ed);
        // Where before is empty, a command that changed nothing would pass the next check
        // unnoticed, as Ctrl-Z would have nothing to take back.
        ASSERT_NE(after, before) << c.what << ": the command changes the text";
        keys(h, {key::ctrl_z});
        EXPECT_EQ(buffer_lines(h.ed), before) << c.what;
        // Ten presses are more than the steps of any case, so the surplus ones also show that
        // undoing past the start leaves the text alone.
        press(h, key::ctrl_z, 10);
        EXPECT_EQ(buffer_lines(h.ed), c.start) << c.what << ": undone to the start";
        // The redo runs through the steps of before as well as the last one, so it has to end at
        // after and not at the state between them.
        press(h, key::ctrl_y, 10);
        EXPECT_EQ(buffer_lines(h.ed), after) << c.what << ": redone to the end";
    }
}

TEST(UndoSteps, AWholePasteIsOneStep) {
    editor_harness h;
    start_with(h, {"end"});
    h.type("ab");
    // The two escape sequences are the terminal's bracketed paste marks; what stands between them
    // arrives as one paste, with its line ends and tab as plain text.
    h.pc.push_terminal_bytes("\x1b[200~one\n\ttwo\nthree\x1b[201~");
    h.run();
    h.type("cd");
    // The paste splits "abend" after "ab", and "cd" then lands between "three" and "end". "three"
    // gets no tab although the line above starts with one: a paste does not indent the way Enter
    // does.
    EXPECT_EQ(buffer_lines(h.ed), (lines{"abone", "\ttwo", "threecdend"}));
    keys(h, {key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"abone", "\ttwo", "threeend"})) << "the typing after it";
    keys(h, {key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), lines{"abend"}) << "the paste";
    // One redo brings back the paste alone; "cd" stays undone, being the later step.
    keys(h, {key::ctrl_y});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"abone", "\ttwo", "threeend"}));
}

TEST(UndoSteps, AWholeMacroPlaybackIsOneStep) {
    editor_harness h;
    start_with(h, {"x"});
    // The macro mixes typing, Enter, Alt-L and Tab, which are separate steps when pressed by hand,
    // so a single undo can only work if the playback joins them.
    keys(h, {key::alt_m, 'D', '1', 'a', 'b', key::enter, key::alt_l, 'c', key::tab, key::alt_m});
    // Replaces whatever the recording left with three known lines, against which the playback and
    // its undo are compared.
    fill_buffer(h.ed, {"one", "two", "three"});
    h.pass();
    keys(h, {key::alt_1});
    const lines played = buffer_lines(h.ed);
    ASSERT_NE(played, (lines{"one", "two", "three"}));
    keys(h, {key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"one", "two", "three"}));
    keys(h, {key::ctrl_y});
    EXPECT_EQ(buffer_lines(h.ed), played);
    // Had the z joined the playback's step, this Ctrl-Z would have taken back the playback too and
    // left the three lines.
    keys(h, {'z', key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), played) << "typing after the playback is a step of its own";
}

TEST(UndoSteps, AClickEndsARunOfTyping) {
    editor_harness h;
    start_with(h, {"0123456789"});
    h.type("ab");
    // In "ab0123456789" column 8 is the 6, so "cd" goes in before it. The click alone separates
    // the two runs: one undo removes "cd" and must leave "ab".
    h.pc.push_click(0, 8);
    h.run();
    h.type("cd");
    EXPECT_EQ(buffer_lines(h.ed), lines{"ab012345cd6789"});
    keys(h, {key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), lines{"ab0123456789"});
}

TEST(UndoSteps, TypedUtf8CharactersRunOnInOneStep) {
    editor_harness h;
    h.ed.utf8_text = true;
    start_with(h, {"x"});
    h.type("a");
    // Moving left ends the first run and puts the cursor before the a, so the undo below has to
    // stop at "ax".
    keys(h, {key::left});
    // The accented letter is two bytes and the euro sign three. If a character, or a byte of one,
    // began a new step, one Ctrl-Z would leave part of this text behind.
    h.type("caf\xc3\xa9 \xe2\x82\xac");
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the a would become part of the escape.
    EXPECT_EQ(buffer_lines(h.ed), lines{"caf\xc3\xa9 \xe2\x82\xac" "ax"});
    keys(h, {key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), lines{"ax"});
}

TEST(UndoSteps, AltVTypesCtrlZAndCtrlYAsCharacters) {
    editor_harness h;
    start_with(h, {""});
    // Each Alt-V covers just the next key, hence one before each; the characters inserted are the
    // keys' control codes, 0x1A and 0x19.
    keys(h, {key::alt_v, key::ctrl_z, key::alt_v, key::ctrl_y});
    EXPECT_EQ(buffer_lines(h.ed), lines{"\x1a\x19"});
}

TEST(UndoSteps, TheMessagesSayWhenThereIsNothingLeft) {
    editor_harness h;
    start_with(h, {"x"});
    keys(h, {key::ctrl_z});
    EXPECT_EQ(h.message(), " Nothing to Undo");
    keys(h, {key::ctrl_y});
    EXPECT_EQ(h.message(), " Nothing to Redo");
    // The a is undone and could be redone until the b is typed; after that Ctrl-Y finds nothing,
    // and the text is "bx" rather than "abx".
    keys(h, {'a', key::ctrl_z, 'b', key::ctrl_y});
    EXPECT_EQ(h.message(), " Nothing to Redo") << "a new change drops what was undone";
    EXPECT_EQ(buffer_lines(h.ed), lines{"bx"});
}

// The cursor goes to the change, the view following it to a line off the
// screen as Alt-G does; the block marks and the position history stay on
// lines that exist.
TEST(UndoSteps, TheCursorGoesWhereTheChangeWas) {
    editor_harness h;
    start_with(h, numbered_lines(100));
    keys(h, {key::alt_g, '8', '0', key::enter, key::end, 'x', 'y', key::ctrl_home});
    keys(h, {key::ctrl_z});
    EXPECT_EQ(read_status(h).line_no, 80);
    EXPECT_EQ(read_status(h).column, 8);
    EXPECT_EQ(h.trimmed(cursor_spot(h).row), "line 80");
    EXPECT_EQ(cursor_spot(h).row, window_last_row(h.ed) / 2) << "shown in the middle";
    keys(h, {key::ctrl_y});
    EXPECT_EQ(read_status(h).column, 10) << "a redo ends after the text it put back";
    EXPECT_EQ(h.trimmed(cursor_spot(h).row), "line 80xy");
    keys(h, {key::up, key::up, key::ctrl_z});
    EXPECT_EQ(read_status(h).line_no, 80);
    EXPECT_EQ(cursor_spot(h).row, window_last_row(h.ed) / 2) << "a line on the screen keeps the view";
}

TEST(UndoSteps, AMarkingGoesOnOverTheLinesPutBack) {
    editor_harness h;
    start_with(h, numbered_lines(30));
    keys(h, {key::ctrl_end, key::f7, key::up, key::up, key::f7, 'D'});  // lines 28 to 30
    keys(h, {key::ctrl_home, key::f7, key::down});                       // marking from line 1
    keys(h, {key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), numbered_lines(30));
    EXPECT_EQ(read_status(h).line_no, 28);
    keys(h, {key::f7, 'D'});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"line 29", "line 30"})) << "the block ran from line 1 to 28";
}

// A file in a directory of its own, removed with it.
class undo_file : public file_test {
protected:
    std::string write(const std::string& bytes) const {
        file_test::write("file.txt", bytes);
        return path("file.txt");
    }
    static std::string read(const std::string& name) { return read_file(name); }
};

TEST_F(undo_file, TheHistorySurvivesASaveAndUndoingMarksTheBufferModified) {
    const std::string name = write("one\r\n");
    editor_harness h;
    h.start({name});
    keys(h, {key::ctrl_z});
    EXPECT_EQ(h.message(), " Nothing to Undo") << "a loaded file starts with no history";
    keys(h, {'a', key::alt_f2});
    EXPECT_EQ(read(name), "aone\r\n");
    // The file still holds "aone" from the Alt-F2 save, so "one" can only come from a second
    // write. That the undo works at all shows the save kept the history.
    keys(h, {key::ctrl_z, key::f2});
    EXPECT_EQ(read(name), "one\r\n") << "F2 saved: the undo made the buffer modified";
}

// ---- memory ----

TEST(UndoMemory, TheHistoryShowsInMem) {
    editor_harness h;
    start_with(h, {""});
    const long before = read_status(h).mem;
    // Each round adds one line and more history, so both kinds of memory have grown by the time
    // the figure is read.
    for (int i = 0; i < 200; ++i) keys(h, {'a', key::enter});
    const long text = 200 * static_cast<long>(line_cost(8));  // a new line of "a" each time
    const long history = static_cast<long>(history_bytes(*h.ed.cur_buffer()));
    EXPECT_GT(history, 0);
    // An exact equality: history left out of the figure, or counted twice, would fail here.
    EXPECT_EQ(read_status(h).mem, before - text - history);
}

TEST(UndoMemory, ClosingABufferFreesItsHistory) {
    editor_harness h;
    start_with(h, {"x"});
    // Read before the second buffer is opened, so closing that buffer must give back all it took:
    // its text, its undo steps and those waiting for redo.
    const long before = read_status(h).mem;
    keys(h, {key::alt_f3, 'n', key::enter});
    for (int i = 0; i < 100; ++i) keys(h, {'a', 'b', key::enter, key::alt_l, key::alt_u});
    keys(h, {key::ctrl_z, key::ctrl_z});  // some of it waiting to be redone as well
    ASSERT_GT(history_bytes(*h.ed.cur_buffer()), 0u);
    keys(h, {key::f4, 'Y'});
    EXPECT_EQ(buffer_lines(h.ed), lines{"x"}) << "back in the first buffer";
    EXPECT_EQ(read_status(h).mem, before);
}

// With little memory left the oldest steps make room: a long session never
// says message 7 for the history's sake, and the latest steps can still be
// undone.
TEST(UndoMemory, TheOldestStepsGiveWayAndNothingFails) {
    editor_harness h;
    start_with(h, numbered_lines(20));
    // Takes all but 4000 bytes of the budget, so the history soon has to drop steps.
    h.ed.budget.take(h.ed.budget.free_bytes() - 4000);
    for (int i = 0; i < 400; ++i) {
        // The keys cancel out in pairs, Alt-U after Alt-L and Backspace after x. The text stays
        // the same size, and only the history presses on the memory.
        keys(h, {key::alt_l, key::alt_u, 'x', key::backspace});
        ASSERT_NE(h.message(), " Sorry...Not Enough MEMORY To Do That") << "round " << i;
    }
    EXPECT_EQ(buffer_lines(h.ed), numbered_lines(20));
    keys(h, {key::ctrl_end, key::alt_l});
    keys(h, {key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), numbered_lines(20)) << "the newest step is kept";
    // The rounds make at most 400 times 4, or 1600 steps, so 2000 presses reach the end of the
    // history however many were dropped.
    press(h, key::ctrl_z, 2000);
    EXPECT_EQ(h.message(), " Nothing to Undo");
}

TEST(UndoMemory, AChangeTooLargeForTheHistoryIsStillMade) {
    editor_harness h;
    start_with(h, numbered_lines(400));
    const std::size_t room_for_one = line_cost(16);
    // Leaves room for a single line's cost, far less than the 400 lines about to be deleted.
    h.ed.budget.take(h.ed.budget.free_bytes() - room_for_one);
    keys(h, {key::f7, key::ctrl_end, key::f7, 'D'});  // the block's texts do not fit the history
    EXPECT_EQ(buffer_lines(h.ed), lines{""});
    EXPECT_NE(h.message(), " Sorry...Not Enough MEMORY To Do That");
    keys(h, {'a', 'b'});
    EXPECT_EQ(buffer_lines(h.ed), lines{"ab"});
    // The first Ctrl-Z takes back "ab"; the second would reach the deletion if it had been
    // recorded, but finds nothing.
    keys(h, {key::ctrl_z, key::ctrl_z});
    EXPECT_EQ(buffer_lines(h.ed), lines{""}) << "only the typing can be undone";
    EXPECT_EQ(h.message(), " Nothing to Undo");
}

}  // namespace
}  // namespace mivo::testing
