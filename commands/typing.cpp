#include "commands/typing.h"

#include "editor/editor.h"
#include "core/messages.h"
#include "commands/line_edit.h"
#include "core/video.h"
#include "text/buffer.h"
#include "commands/motion.h"
#include "text/utf8_text.h"
#include "view/window.h"

namespace mivo {

namespace {

// After a tab was stored: the cursor goes to the next tab stop, the display
// columns tab_width - 1, 2 * tab_width - 1, ...
void advance_to_tab_stop(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    const int column = b.hscroll + b.cursor_col;
    const int stop = ((column + 1) / ed.tab_width + 1) * ed.tab_width - 1;
    if (stop - b.hscroll <= last_cursor_col) {
        b.cursor_col = stop - b.hscroll;
    } else {
        b.cursor_col = last_cursor_col;
        b.hscroll = stop - last_cursor_col;
    }
}

// The leading blanks and control characters of the line above, when that
// line holds text (a character above '!'); stored until one is refused.
void copy_indentation(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    const text_line* above = b.cur_line->prev_line;
    const char* end = above->text + end_index(above);
    bool has_text = false;
    for (const char* s = above->text; s < end && !has_text; ++s)
        has_text = static_cast<unsigned char>(*s) > '!';
    if (!has_text) return;
    for (const char* s = above->text; static_cast<unsigned char>(*s) < '!'; ++s) {
        if (!line_store_char(ed, b.cur_line, b.cur_index, *s)) return;
        ++b.cur_index;
    }
}

}  // namespace

void set_insert_mode(editor& ed, bool on) {
    ed.insert_mode = on;
    set_cursor_shape(ed, on ? ed.cursor_insert : ed.cursor_normal);
    show_message(ed, on ? msg::insert_on : msg::insert_off);
}

void insert_char(editor& ed, int ch) {
    // A NUL would end the line's text before its newline.
    if (ch == 0) return;
    // The cursor follows a tab to its stop, not one column on.
    if (ch == '\t') {
        insert_tab(ed);
        return;
    }
    edit_buffer& b = *ed.cur_buffer;
    if (!line_store_char(ed, b.cur_line, b.cur_index, ch)) return;
    ++b.cur_index;
    if (b.cursor_col >= last_cursor_col) {
        ++b.hscroll;
        b.cursor_col = last_cursor_col;
        ed.redraw_all = true;
    } else {
        draw_cur_line(ed);
        ++b.cursor_col;
    }
}

void insert_unicode_char(editor& ed, char32_t code) {
    char bytes[4];
    const int size = encode_utf8(code, bytes);
    if (size <= 0) return;
    edit_buffer& b = *ed.cur_buffer;
    if (!line_store_text(ed, b.cur_line, b.cur_index, {bytes, static_cast<std::size_t>(size)})) return;
    b.cur_index += size;
    place_at_index(ed);
    draw_cur_line(ed);
}

void insert_tab(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    if (!line_store_char(ed, b.cur_line, b.cur_index, '\t')) return;
    ++b.cur_index;
    advance_to_tab_stop(ed);
    draw_cur_line(ed);
    ed.redraw_all = true;
}

void break_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    const int split = split_line(ed);
    if (split && b.cur_line->next_line) {
        // In overwrite mode inside a line nothing was broken: the cursor
        // only goes to the next line.
        step_to_next_line(ed);
        ed.redraw_all = true;
    }
    b.cur_index = 0;
    if (ed.auto_indent && b.cur_line->prev_line) copy_indentation(ed);
    place_at_index(ed);
}

void delete_left(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    if (b.cur_index > 0) {
        b.cur_index = previous_char(ed, b.cur_line, b.cur_index);
        delete_char(ed, b.cur_line, b.cur_index);
        place_at_index(ed);
        return;
    }
    if (!b.cur_line->prev_line) return;
    step_to_previous_line(ed);
    b.cur_index = end_index(b.cur_line);
    // From column 75 the placement shows a joint beyond it at column 75.
    b.cursor_col = last_cursor_col;
    delete_char(ed, b.cur_line, b.cur_index);
    place_at_index(ed);
}

void delete_at_cursor(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    delete_char(ed, b.cur_line, b.cur_index);
}

}  // namespace mivo
