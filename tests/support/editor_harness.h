// Drives a real editor on the headless machine: keys in, screen out.
//
// The editor runs on a thread of its own and the test on its thread, strictly
// taking turns: when the editor waits for a key the script does not have, it
// hands the turn back and sleeps until the test queues more. So a test can
// look at the screen in the middle of a dialog (a prompt, a pop-up) and then
// go on typing into it.
//
// The editor starts with today's text, whatever the machine's locale: UTF-8,
// and LF line ends for new files. A test that relies on the PC's code page
// 437 or its CR LF sets ed.utf8_text or ed.new_lines_lf itself. The screen
// is the PC's, 80 columns without continuation marks, and no .editorconfig
// is read: a test of today's screen sets ed.pc_screen false (and the
// display's width, pc.set_display_cols, before start).
#pragma once

#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "platform/headless_machine.h"
#include "shell/command_loop.h"

namespace mivo::testing {

class editor_harness {
public:
    explicit editor_harness(int rows = pc_rows, int mode = 3, std::uint64_t memory = 64ull << 20);
    ~editor_harness();
    editor_harness(const editor_harness&) = delete;
    editor_harness& operator=(const editor_harness&) = delete;

    // Start-up with these file names, then the loop until the script runs out.
    void start(const std::vector<std::string>& file_names = {});
    // The same with where each file's cursor starts, or a text to read.
    void start_files(const std::vector<start_file>& files);
    // Queues key codes (as the editor's key codes) and runs until they are used.
    void keys(std::initializer_list<int> codes);
    // Queues typed characters and runs.
    void type(std::string_view text);
    // One pass of the command loop that carries out nothing (Ctrl-A is
    // unbound): the window is redrawn if the test changed what it shows.
    void pass();
    // Runs until the editor has used the script up or has ended.
    void run();

    std::string row(int r) const { return pc.row_text(r); }
    cell at(int r, int c) const { return pc.at(r, c); }
    std::string message_row() const { return row(ed.geometry.rows - 2); }
    std::string status_row() const { return row(ed.geometry.rows - 1); }
    // The row's text with trailing blanks removed.
    std::string trimmed(int r) const;
    // The message row's text with trailing blanks removed.
    std::string message() const { return trimmed(ed.geometry.rows - 2); }
    bool finished() const { return finished_; }

    headless_machine pc;
    editor ed;
    // After every run the harness checks that each buffer keeps the rules
    // every command must leave it in; tests that build odd states by hand
    // on purpose switch it off.
    bool check_invariants = true;

private:
    void editor_main();
    void hand_back();  // on the editor's thread, when it has no more keys
    void check_buffers();

    std::vector<start_file> files_;
    std::thread thread_;
    std::thread::id editor_thread_;
    std::mutex mutex_;
    std::condition_variable turn_changed_;
    bool editor_turn_ = false;
    bool stopping_ = false;
    bool finished_ = false;
};

}  // namespace mivo::testing
