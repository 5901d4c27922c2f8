#include "shell/batch_play.h"

#include "core/keyboard.h"
#include "core/macros.h"
#include "core/messages.h"
#include "editor/buffer_windows.h"
#include "editor/editor.h"
#include "editor/text_settings.h"
#include "file/macro_file.h"
#include "platform/headless_machine.h"
#include "shell/command_loop.h"

namespace mivo {

namespace {

// A dialog that still waits for a key after N and Esc.
struct dialog_stalled {};

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// One file's editor, on a machine that reads no terminal: a dialog waiting
// for a key the macro no longer gives is answered N, then Esc.
class file_run {
public:
    explicit file_run(const play_settings& settings) : pc_(pc_rows, 3, settings.memory) {
        pc_.set_mouse_available(false);
        pc_.set_starved_hook([this] { answer(); });
        if (settings.environment) complaint_ = apply_text_settings(ed, settings.environment);
    }

    // The command loop carries out one key, its dialogs answered afresh.
    void pass() {
        answers_ = 0;
        asked_.clear();
        command_pass(ed);
    }
    void push_key(int code) { pc_.push_code(code); }
    std::string message() const { return trimmed(pc_.row_text(ed.message_row())); }
    // What the first dialog that got an answer in this pass said.
    const std::string& asked() const { return asked_; }
    const std::string& complaint() const { return complaint_; }

private:
    void answer() {
        constexpr int answers[] = {'N', key::esc};
        if (answers_ >= 2) throw dialog_stalled{};
        if (answers_ == 0) asked_ = message();
        pc_.push_code(answers[answers_++]);
    }

    headless_machine pc_;
    int answers_ = 0;
    std::string asked_;
    std::string complaint_;

public:
    editor ed{pc_};  // declared after the machine it runs on, so made after it and gone before it
};

bool loaded_whole(msg m) {
    return m == msg::file_loaded || m == msg::lossy_load || m == msg::recovery_newer;
}

bool still_open(const editor& ed, const edit_buffer* b) {
    for (const edit_buffer* p = ed.store.buffer_list; p; p = p->next())
        if (p == b) return true;
    return false;
}

// One playback, as Alt-n starts it. With stop_on_miss, a search that finds
// nothing ends it there. True when no search in it found nothing.
bool play_once(file_run& run, int n, bool stop_on_miss) {
    editor& ed = run.ed;
    const std::uint64_t misses = ed.searches_missed;
    const auto missed = [&] { return ed.searches_missed != misses; };
    run.push_key(key::alt_digit(n));
    run.pass();
    while (ed.macro_playing && playback_has_key(ed) && !ed.quit_requested &&
           !(stop_on_miss && missed()))
        run.pass();
    end_playback(ed);
    ed.playback_step.reset();
    return !missed();
}

// False when the macro closed the file's buffer.
bool play_register(file_run& run, const play_request& play, const edit_buffer* b) {
    const bool until_done = play.times == 0;
    for (long k = 0; until_done || k < play.times; ++k) {
        const std::uint64_t changes = b->changes();
        const bool found = play_once(run, play.macro, until_done);
        if (!still_open(run.ed, b)) return false;
        if (run.ed.quit_requested) return true;
        if (until_done && (!found || b->changes() == changes)) return true;
    }
    return true;
}

// Saved by Alt-F2 through the command loop, its questions answered No.
std::string save_if_changed(file_run& run, edit_buffer& b, bool& ok) {
    if (!b.modified()) return "unchanged";
    show_buffer(run.ed.current_window(), b);
    run.ed.quit_requested = false;
    run.ed.verbatim_next = false;  // a macro that ends in Alt-V must not type the Alt-F2
    run.ed.redraw_all = true;
    run.push_key(key::alt_f2);
    run.pass();
    const std::string message = run.message();
    if (message == trimmed(message_text(msg::file_saved))) return "saved";
    ok = false;
    if (!run.asked().empty()) return "not saved, No to: " + run.asked();
    return "not saved: " + message;
}

std::string play_file(const play_request& play, const start_file& file, const play_settings& settings,
                      bool& ok) {
    ok = false;
    file_run run(settings);
    try {
        if (!start_up(run.ed, {file})) return "not played: " + run.message();
        if (!loaded_whole(run.ed.io_msg)) return trimmed(message_text(run.ed.io_msg));
        edit_buffer* b = run.ed.cur_buffer();
        if (!load_macros(run.ed.files, play.macro_file) || !run.ed.macro_reg[play.macro])
            return "not played: " + trimmed(message_text(run.ed.io_msg));
        if (!play_register(run, play, b)) {
            ok = true;
            return "closed by the macro";
        }
        ok = true;
        return save_if_changed(run, *b, ok);
    } catch (const dialog_stalled&) {
        return "not saved: a question waited for a key: " + run.message();
    } catch (const program_exit&) {
        return "not saved: " + run.message();
    }
}

}  // namespace

std::string check_play_macro(const play_request& play, const play_settings& settings) {
    file_run run(settings);
    if (!run.complaint().empty()) return run.complaint();
    if (!load_macros(run.ed.files, play.macro_file))
        return play.macro_file + ": " + trimmed(message_text(run.ed.io_msg));
    if (!run.ed.macro_reg[play.macro])
        return play.macro_file + ": register " + std::to_string(play.macro) + ": " +
               trimmed(message_text(msg::macro_not_defined));
    return {};
}

bool play_over_files(const play_request& play, const std::vector<start_file>& files,
                     const play_settings& settings, const std::function<void(const std::string&)>& tell) {
    bool all = true;
    for (const start_file& file : files) {
        bool ok = false;
        const std::string outcome = play_file(play, file, settings, ok);
        all = all && ok;
        tell(file.name + ": " + outcome);
    }
    return all;
}

}  // namespace mivo
