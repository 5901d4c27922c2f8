/*
 * Lines travel between the current buffer and the editor's registers as runs of copies, so later
 * edits to the buffer and repeated inserts leave a register's run in place. Copying empties the
 * register first, then fills it; inserting reads a digit, copies the run again and links that copy
 * in at the cursor. A short count from a copy is how lack of memory is noticed.
 */
#include "commands/registers.h"

#include "editor/editor.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/video.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/clipboard_text.h"
#include "commands/positions.h"
#include "view/window.h"

namespace mivo {

copy_result copy_to_register(editor& ed, std::int32_t first, std::int32_t last, int n) {
    // The old run is released before copying, so it is lost even when no new line can be made.
    clear_register(ed, n);
    show_message(ed, msg::copying_text);
    ed.text_reg[n] = copy_lines(ed.store, *ed.cur_buffer(), first, last - first + 1);
    const bool whole = ed.text_reg[n].count() == last - first + 1;
    if (!whole) show_message(ed, msg::no_memory);
    if (ed.text_reg[n].empty()) return copy_result::nothing;
    if (!whole) return copy_result::cut_short;
    show_message(ed, msg::help_hint);
    return copy_result::whole;
}

void offer_register_to_clipboard(editor& ed, int n) {
    if (!ed.pc.clipboard_available() || ed.text_reg[n].empty()) return;
    // No text comes back when the register exceeds the limit, and the clipboard is then left as it
    // was.
    const auto text = clipboard_text(ed.text_reg[n], ed.utf8_text, clipboard_limit);
    if (text)
        ed.pc.set_clipboard(*text);
    else
        show_message(ed, msg::clipboard_too_large);
}

void clear_register(editor& ed, int n) {
    if (!ed.text_reg[n].empty()) {
        show_message(ed, msg::removing_buffer);
        ed.text_reg[n] = line_run();
        show_message(ed, msg::buffer_removed);
    } else {
        show_message(ed, msg::help_hint);
    }
}

int paste_lines(editor& ed, const line_run& lines) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    show_message(ed, msg::copying_text);
    line_run copies = copy_run(ed.store, lines);
    if (copies.count() < lines.count()) show_message(ed, msg::no_memory);
    if (copies.empty()) return 0;
    const std::int32_t line_no = v.cur_line_no;
    // The link consumes the copies, not the caller's run; the line number was taken beforehand
    // because the new first line takes that number.
    change::link_lines(ed.store, b, line_no, std::move(copies));
    take_cursor_place(v, line_no);
    fit_cursor_column(ed);
    return 1;
}

int read_register_number(editor& ed) {
    show_message(ed, msg::register_number);
    const int code = get_key(ed);
    return code >= '0' && code <= '9' ? code - '0' : -1;
}

void insert_register(editor& ed) {
    const int n = read_register_number(ed);
    // Replaces the question whatever key was read, and comes before the paste so that a memory
    // message is not overwritten.
    show_message(ed, msg::help_hint);
    if (n >= 0 && !ed.text_reg[n].empty()) paste_lines(ed, ed.text_reg[n]);
}

void insert_register_command(editor& ed) {
    // Remembered before the key is read, so a key that names no register still adds to the
    // history.
    push_position(ed);
    hide_cursor(ed);
    insert_register(ed);
}

void clear_register_command(editor& ed) {
    hide_cursor(ed);
    const int n = read_register_number(ed);
    if (n >= 0) clear_register(ed, n);
}

}  // namespace mivo
