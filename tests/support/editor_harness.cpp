#include "support/editor_harness.h"

#include <gtest/gtest.h>

#include "shell/command_loop.h"
#include "support/rule_check.h"
#include "view/window.h"

namespace mivo::testing {

editor_harness::editor_harness(int rows, int mode, std::uint64_t memory)
    : pc(rows, mode, memory), ed(pc) {
    pc.set_starved_hook([this] { hand_back(); });
    // No .editorconfig above the test's files counts (a test that wants
    // them sets it again), and the screen is the PC's (a test of today's
    // sets it back).
    ed.use_editorconfig = false;
    ed.pc_screen = true;
}

editor_harness::~editor_harness() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        editor_turn_ = true;
    }
    turn_changed_.notify_all();
    thread_.join();
}

void editor_harness::start(const std::vector<std::string>& file_names) {
    std::vector<start_file> files;
    for (const std::string& name : file_names) files.push_back({name});
    start_files(files);
}

void editor_harness::start_files(const std::vector<start_file>& files) {
    files_ = files;
    run();
}

void editor_harness::keys(std::initializer_list<int> codes) {
    for (int code : codes) pc.push_code(code);
    run();
}

void editor_harness::pass() {
    pc.push_code(1);
    run();
}

void editor_harness::type(std::string_view text) {
    pc.push_text(text);
    run();
}

void editor_harness::editor_main() {
    {
        std::lock_guard lock(mutex_);
        editor_thread_ = std::this_thread::get_id();
    }
    try {
        if (start_up(ed, files_)) {
            command_loop(ed);
            shut_down(ed);
        } else {
            pc.release_display();
        }
    } catch (const script_end&) {
        // The harness is being torn down while the editor waited.
    } catch (const program_exit&) {
    }
    std::lock_guard lock(mutex_);
    finished_ = true;
    editor_turn_ = false;
    turn_changed_.notify_all();
}

void editor_harness::hand_back() {
    // Code a test calls directly (a prompt, say) runs on the test's thread:
    // there is nobody to hand back to, so the wait simply ends.
    std::unique_lock lock(mutex_);
    if (std::this_thread::get_id() != editor_thread_) throw script_end{};
    editor_turn_ = false;
    turn_changed_.notify_all();
    turn_changed_.wait(lock, [this] { return editor_turn_; });
    if (stopping_) throw script_end{};
}

void editor_harness::run() {
    std::unique_lock lock(mutex_);
    if (finished_) return;
    editor_turn_ = true;
    if (!thread_.joinable()) {
        lock.unlock();
        thread_ = std::thread([this] { editor_main(); });
        lock.lock();
    } else {
        turn_changed_.notify_all();
    }
    turn_changed_.wait(lock, [this] { return !editor_turn_; });
    if (!finished_) check_buffers();
}

void editor_harness::check_buffers() {
    if (!check_invariants) return;
    if (std::string fault = editor_fault(ed); !fault.empty()) ADD_FAILURE() << fault;
}

std::string editor_harness::trimmed(int r) const {
    std::string text = row(r);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace mivo::testing
