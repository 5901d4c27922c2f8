#include "shell/command_loop.h"

#include <unistd.h>

#include <utility>

#include "editor/buffer_life.h"
#include "editor/buffer_windows.h"
#include "editor/display_size.h"
#include "editor/editor.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/mouse.h"
#include "commands/paste.h"
#include "commands/recovery.h"
#include "commands/typing.h"
#include "platform/directory.h"
#include "screen/frames.h"
#include "core/video.h"
#include "shell/bindings.h"
#include "commands/settings.h"
#include "file/load.h"
#include "file/output.h"
#include "platform/term_output.h"
#include "view/layout.h"
#include "view/status_row.h"
#include "view/window.h"
#include "commands/positions.h"
#include "text/utf8_text.h"

namespace mivo {

namespace {

void wait_for_first_key(editor& ed) {
    while (!ed.pc.key_waiting()) ed.pc.wait_for_input(-1);
}

// The cursor on the line asked for, as Alt-G puts it there, then on the
// column's character.
void go_to_start_position(editor& ed, const start_file& file) {
    if (file.line <= 0) return;
    go_to_line(ed, file.line);
    text_view& v = ed.view();
    const std::string_view line = ed.cur_buffer()->line(v.cur_line_no);
    for (int column = 1; column < file.column && v.cur_index < text_index(static_cast<int>(line.size())); ++column)
        v.cur_index = next_char(ed.utf8_text, line, v.cur_index);
    place_at_index(ed);
}

void open_named_buffers(editor& ed, const std::vector<start_file>& files) {
    for (const start_file& file : files) {
        show_message(ed, msg::loading_file);
        const bool from_stream = file.text_fd >= 0;
        open_buffer(ed, {file.name, from_stream ? first_text::stream : first_text::own_file, file.text_fd}, [&] {
            show_message(ed, ed.io_msg, ed.io_detail);
            go_to_start_position(ed, file);
            draw_status_line(ed);
        });
        if (from_stream) close(file.text_fd);
    }
    ed.redraw_all = true;
    if (ed.store.buffer_list) show_buffer(ed.current_window(), *ed.store.buffer_list);
}

bool typed_text(const key_event& in) {
    return in.typed || in.paste == paste_part::text || in.paste == paste_part::run || types_text(in.code);
}

// One undo step is one command as the user sees it. A new one begins with
// every key, except that typed characters run on in one step while each goes
// where the one before left the cursor (a click elsewhere ends the run too),
// the character after Alt-V belongs to the Alt-V, and a macro playback is one
// step from its Alt-digit to its end (playback_step).
undo_group::start how_key_starts(editor& ed, const key_event& in) {
    const text_view& v = ed.view();
    const typing_run_end run = std::exchange(ed.typing_run, {});
    const bool runs_on = typed_text(in) && run.buffer == v.buffer() && run.line_no == v.cur_line_no &&
                         run.index == v.cur_index;
    return runs_on || ed.verbatim_next ? undo_group::start::continue_last : undo_group::start::new_step;
}

// The undo step of one key's command, open while it runs. After typed text,
// where the cursor went is where a run of typing goes on.
class key_step {
public:
    key_step(editor& ed, const key_event& in)
        : ed_(ed), typing_(typed_text(in) && !ed.macro_playing && !ed.verbatim_next),
          group_(ed.store, how_key_starts(ed, in)) {}
    ~key_step() {
        // The command started a playback: its keys, in later passes, are
        // this same step until it ends.
        if (ed_.macro_playing && !ed_.playback_step)
            ed_.playback_step.emplace(ed_.store, undo_group::start::continue_last);
        if (typing_) ed_.typing_run = {ed_.cur_buffer(), ed_.view().cur_line_no, ed_.view().cur_index};
    }
    key_step(const key_step&) = delete;
    key_step& operator=(const key_step&) = delete;

private:
    editor& ed_;
    bool typing_;
    undo_group group_;
};

void reset_message_row(editor& ed) {
    if (ed.macro_recording)
        show_message(ed, msg::macro_recording);
    else if (ed.macro_playing)
        show_message(ed, msg::macro_playing);
    else if (ed.cur_buffer()->block_on)
        show_message(ed, msg::defining_block);
    else
        show_message(ed, msg::help_hint);
}

}  // namespace

bool start_up(editor& ed, const std::vector<std::string>& file_names) {
    std::vector<start_file> files;
    for (const std::string& name : file_names) files.push_back({name});
    return start_up(ed, files);
}

bool start_up(editor& ed, const std::vector<start_file>& files) {
    bind_click(ed);
    ed.events.keep(offer_ended_work(ed));
    ed.save_reserve = budget_block(ed.budget, save_reserve_size);
    ed.geometry.rows = std::max(ed.pc.display_rows(), min_rows);
    ed.geometry.cols = display_width(ed);
    ed.pc.set_screen_size(ed.geometry.rows, ed.geometry.cols);
    set_single_window(ed);
    ed.start_dir = current_directory();
    if (ed.start_dir.empty()) ed.start_dir.assign(1, '/');
    clear_screen(ed);
    ed.redraw_all = true;
    if (!video_init(ed)) return false;
    if (!init_frames(ed, ed.frames)) return false;
    mouse_check(ed);
    bool banner_wait = false;
    if (files.empty()) {
        const opened_buffer opened = open_buffer(ed, {}, [&] {
            draw_status_line(ed);
            hide_cursor(ed);
            show_banner(ed, ed.frames);
        });
        // Work taken back from a journal is shown at once, not under the banner.
        banner_wait = opened.buffer && !opened.buffer->modified();
        ed.redraw_all = true;
    } else {
        hide_cursor(ed);
        show_banner(ed, ed.frames);
        open_named_buffers(ed, files);
    }
    // Without any buffer the loop has nothing to act on: start with an empty
    // one, or give up as on any other start-up shortage.
    if (!ed.store.buffer_list && !open_buffer(ed, {}).buffer) {
        ed.pc.write_stdout("Sorry Not enough Memory\n");
        return false;
    }
    if (!ed.start_note.empty()) show_message_text(ed, ed.start_note.c_str());
    mouse_show(ed);
    ed.macro_file_default = ed.start_dir;
    // The key that ends the banner stays queued: the first pass carries it out.
    if (banner_wait) wait_for_first_key(ed);
    return true;
}

void command_pass(editor& ed) {
    follow_display_size(ed);
    poll_mouse(ed);
    text_view& v = ed.view();
    set_cursor(ed, ed.current_window().top_row + v.cursor_row, v.cursor_col.value());
    if (ed.redraw_all || ed.redraw_pending) {
        draw_window(ed, ed.current_window());
        ed.redraw_all = false;
    }
    draw_status_line(ed);
    key_event in = get_command_input(ed);
    if (ed.playback_step && !ed.macro_playing) ed.playback_step.reset();
    if (in.paste == paste_part::begin) {
        reset_message_row(ed);
        // The whole paste is one undo step, whatever its lines.
        const key_step whole_paste(ed, in);
        in = insert_paste(ed);
    }
    // The display changed size, or a paste is done (a typed character the
    // code page lacks has code 0 too).
    if (in.code == 0 && in.unicode == 0) return;
    const key_step step(ed, in);
    reset_message_row(ed);
    if (in.paste == paste_part::text || in.paste == paste_part::run) {
        insert_pasted(ed, in);
        return;
    }
    if (ed.verbatim_next) {
        ed.verbatim_next = false;
        // A typed character the code page lacks has no code to type: in
        // UTF-8 it goes in as its bytes, as typed; otherwise it is not text.
        if (in.typed && in.code == 0) {
            if (!insert_text_char(ed, in)) show_message(ed, msg::not_a_text_character);
            return;
        }
        // type_key rather than dispatch: the key is never looked up.
        type_key(ed, in.code);
        return;
    }
    // Text is inserted even where its code is also a bound key's.
    if (!in.typed)
        dispatch_key(ed, in.code);
    else if (!insert_text_char(ed, in))
        show_message(ed, msg::not_a_text_character);
}

void command_loop(editor& ed) {
    while (!ed.quit_requested) command_pass(ed);
}

void shut_down(editor& ed) {
    mouse_before_shell(ed);
    set_cursor_shape(ed, ed.cursor_normal);
    // Where the editor was started; a failure has nothing to tell it to, the
    // screen being about to be given back.
    change_directory(ed.start_dir);
    end_editor(ed, editor_end::asked);
    clear_screen(ed);
    set_cursor(ed, 0, 0);
    ed.pc.release_display();
    ed.pc.write_stdout("Thank you for using Mivo\n");
    // Names as glyphs: none can send the terminal a control sequence.
    for (const journal_ending& ending : ed.journals.endings())
        ed.pc.write_stdout("Mivo: the unsaved work of " + glyph_text(ending.subject) +
                           (ending.whole ? " is kept; opening it again offers it back\n"
                                         : " is NOT kept: its journal could not be written whole\n"));
}

void run_editor(editor& ed, const std::vector<start_file>& files) {
    if (!start_up(ed, files)) {
        ed.pc.release_display();
        return;
    }
    command_loop(ed);
    shut_down(ed);
}

}  // namespace mivo
