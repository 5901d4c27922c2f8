/*
 * Hands the terminal to the command interpreter and takes it back, and asks the Ctrl-C question.
 * Both shell commands save the editor's screen before clearing it and restore it after the run,
 * inside a mouse_before_shell and mouse_after_shell pair that must stay matched on every path.
 */
#include "commands/escapes.h"

#include "editor/editor.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/mouse.h"
#include "core/prompt.h"
#include "screen/frames.h"
#include "core/video.h"

namespace mivo {

namespace {

constexpr int command_col = 21;
constexpr int command_maxlen = 66;
constexpr char shell_banner[] = "*****  Type EXIT To Return to Editor   *****";
// Counted from 0: 17 blanks are put before the banner, so its first asterisk lands in column 17.
constexpr int shell_banner_col = 17;

// Both shell commands switch to the normal shape, so the one for the current insert mode has to be
// chosen again afterwards.
void editor_cursor_shape(editor& ed) {
    set_cursor_shape(ed, ed.insert_mode ? ed.cursor_insert : ed.cursor_normal);
}

// Recording wins when both macro flags are set.
void macro_or_standard_message(editor& ed) {
    if (ed.macro_recording)
        show_message(ed, msg::macro_recording);
    else if (ed.macro_playing)
        show_message(ed, msg::macro_playing);
    else
        show_message(ed, msg::help_hint);
}

}  // namespace

void ask_to_quit(editor& ed) {
    hide_cursor(ed);
    show_message(ed, msg::ctrl_c_quit);
    const int answer = get_key(ed);
    // Only raises a flag and returns; any other key leaves the flag as it was.
    if (answer == 'Y' || answer == 'y') ed.quit_requested = true;
    show_message(ed, msg::help_hint);
}

void run_dos_command(editor& ed) {
    mouse_before_shell(ed);
    const std::optional<std::string> typed =
        prompt_line(ed, command_col, command_maxlen, false, ed.previous_answer, msg::dos_command);
    // Without an answer the screen is left alone, but the message row, previous_answer and mouse
    // steps below still run.
    if (has_answer(typed)) {
        save_screen(ed, ed.frames, frame_full);
        clear_screen(ed);
        set_cursor_shape(ed, ed.cursor_normal);
        set_cursor(ed, 0, 0);
        ed.pc.run_shell(*typed, {});
        editor_cursor_shape(ed);
        ed.redraw_all = true;
        restore_screen(ed, ed.frames, frame_full);
    }
    macro_or_standard_message(ed);
    ed.previous_answer.clear();
    mouse_after_shell(ed);
}

void run_dos_shell(editor& ed) {
    mouse_before_shell(ed);
    save_screen(ed, ed.frames, frame_full);
    clear_screen(ed);
    set_cursor_shape(ed, ed.cursor_normal);
    // The banner goes to the terminal's own screen, where the shell runs,
    // at the column it has always had.
    const std::string banner = std::string(shell_banner_col, ' ') + shell_banner + "\n";
    ed.pc.run_shell({}, banner);
    restore_screen(ed, ed.frames, frame_full);
    editor_cursor_shape(ed);
    ed.redraw_all = true;
    macro_or_standard_message(ed);
    mouse_after_shell(ed);
}

}  // namespace mivo
