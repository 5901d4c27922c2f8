#include "commands/line_edit.h"

#include "editor/editor.h"
#include "core/messages.h"
#include "commands/typing.h"
#include "text/buffer.h"
#include "text/change.h"
#include "view/window.h"
#include "text/utf8_text.h"

namespace mivo {

int line_store_char(editor& ed, std::int32_t no, text_index index, int ch) {
    const char c = static_cast<char>(ch);
    return line_store_text(ed, no, index, {&c, 1});
}

int line_store_text(editor& ed, std::int32_t no, text_index index, std::string_view bytes) {
    edit_buffer& b = *ed.cur_buffer();
    // A keystroke counts as a change even where the line refuses it.
    leave_pristine(b);
    count_as_changed(b);
    if (index == b.end_at(no) && !ed.insert_mode) set_insert_mode(ed, true);
    const int overwritten = ed.insert_mode ? 0 : next_char(ed.utf8_text, b.line(no), index) - index;
    if (change::replace_chars(ed.store, b, no, index, overwritten, bytes) != change_result::done) {
        show_message(ed, msg::no_memory);
        return 0;
    }
    return 1;
}

void delete_char(editor& ed, std::int32_t no, text_index index) {
    edit_buffer& b = *ed.cur_buffer();
    if (index < b.end_at(no)) {
        const int size = next_char(ed.utf8_text, b.line(no), index) - index;
        // Only the heap can refuse it (a room of its own for a line read from a file).
        if (change::replace_chars(ed.store, b, no, index, size, {}) != change_result::done)
            show_message(ed, msg::no_memory);
        draw_cur_line(ed);
        return;
    }
    // Without memory for the joined line nothing changes, and the user is told.
    if (no >= b.line_count()) return;
    const change_result joined = change::join_next(ed.store, b, no);
    if (joined != change_result::done) {
        show_message(ed, msg::no_memory);
        return;
    }
    ed.redraw_all = true;
}

int split_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    leave_pristine(b);
    if (v.cur_index == b.end_at(v.cur_line_no) && !ed.insert_mode) set_insert_mode(ed, true);
    if (!ed.insert_mode) return 1;
    count_as_changed(b);  // also when memory then refuses the new line
    if (change::split_line(ed.store, b, v.cur_line_no, v.cur_index) != change_result::done) {
        show_message(ed, msg::no_memory);
        return 0;
    }
    return 1;
}

void draw_cur_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    const text_view& v = ed.view();
    const std::uint8_t attr = b.block_on ? ed.attr_block : ed.attr_text | ed.attr_highlight;
    draw_line(ed, ed.current_window().top_row + v.cursor_row, b, v.cur_line_no, v.hscroll, attr);
}

}  // namespace mivo
