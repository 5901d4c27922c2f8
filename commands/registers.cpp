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

namespace {

// A detached copy with the source's capacity, or null when memory is out.
text_line* copy_line(editor& ed, const text_line* line) {
    return new_line(ed.store, line->text, static_cast<std::size_t>(line_length(line)), line->capacity);
}

// Copies of the lines from first on, up to last (or the end of the chain,
// or the first copy memory refuses, with message 7).
line_chain copy_lines(editor& ed, const text_line* first, const text_line* last, bool& whole) {
    line_chain copies;
    whole = false;
    for (const text_line* line = first; line; line = line == last ? nullptr : line->next_line) {
        text_line* copy = copy_line(ed, line);
        if (!copy) {
            show_message(ed, msg::no_memory);
            return copies;
        }
        append_line(copies, copy);
    }
    whole = true;
    return copies;
}

}  // namespace

copy_result copy_to_register(editor& ed, const text_line* first, const text_line* last, int n) {
    clear_register(ed, n);
    show_message(ed, msg::copying_text);
    bool whole = false;
    ed.text_reg[n] = copy_lines(ed, first, last, whole).first;
    if (!ed.text_reg[n]) return copy_result::nothing;
    if (!whole) return copy_result::cut_short;
    show_message(ed, msg::help_hint);
    return copy_result::whole;
}

void offer_register_to_clipboard(editor& ed, int n) {
    if (!ed.pc.clipboard_available() || !ed.text_reg[n]) return;
    const auto text = clipboard_text(ed.text_reg[n], ed.utf8_text, clipboard_limit);
    if (text)
        ed.pc.set_clipboard(*text);
    else
        show_message(ed, msg::clipboard_too_large);
}

void clear_register(editor& ed, int n) {
    if (ed.text_reg[n]) {
        show_message(ed, msg::removing_buffer);
        release_chain(ed.store, ed.text_reg[n]);
        show_message(ed, msg::buffer_removed);
    } else {
        show_message(ed, msg::help_hint);
    }
    ed.text_reg[n] = nullptr;
}

int paste_lines(editor& ed, const text_line* head) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    show_message(ed, msg::copying_text);
    bool whole = false;
    const line_chain copies = copy_lines(ed, head, nullptr, whole);
    if (copies.count == 0) return 0;
    const std::int32_t line_no = v.cur_line_no;
    change::link_lines(ed.store, b, {v.cur_line, line_no}, copies);
    take_cursor_place(v, copies.first, line_no);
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
    show_message(ed, msg::help_hint);
    if (n >= 0 && ed.text_reg[n]) paste_lines(ed, ed.text_reg[n]);
}

void insert_register_command(editor& ed) {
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
