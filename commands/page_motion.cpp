#include "commands/page_motion.h"

#include "commands/positions.h"
#include "editor/editor.h"
#include "text/buffer.h"
#include "view/window.h"

namespace mivo {

namespace {

// bottom_row - top_row - 2: one line less than the window's text rows.
int page_lines(editor& ed) {
    const edit_window& w = ed.current_window();
    return w.bottom_row - w.top_row - 2;
}

int half_page_lines(editor& ed) {
    const edit_window& w = ed.current_window();
    return (w.bottom_row - w.top_row) / 2 - 2;
}

}  // namespace

void buffer_start(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    v.cur_line = v.top_line = b.first_line;
    v.cursor_row = 0;
    to_line_start(v);
    v.cur_line_no = 1;
    ed.redraw_all = true;
}

// The last line is at hand; only the window's height is walked back.
void buffer_end(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    v.cur_line = v.top_line = b.last_line;
    const int last_row = window_last_row(ed);
    int k = 0;
    while (v.top_line->prev_line && k < last_row) {
        v.top_line = v.top_line->prev_line;
        ++k;
    }
    v.cursor_row = k;
    v.cur_line_no = b.line_count;
    v.cursor_col = {};
    fit_cursor_column(ed);
}

// View and cursor move together and the cursor keeps its row; with the first
// line already on the window's first row nothing moves.
void page_up(editor& ed, int lines) {
    push_position(ed);
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    int k = 0;
    while (v.top_line != b.first_line && k < lines) {
        v.cur_line = v.cur_line->prev_line;
        v.top_line = v.top_line->prev_line;
        ++k;
    }
    v.cur_line_no -= k;
    fit_cursor_column(ed);
}

// The cursor keeps its row and stops at the last line, which may leave blank
// rows below it.
void page_down(editor& ed, int lines) {
    push_position(ed);
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    int k = 0;
    while (v.cur_line != b.last_line && k < lines) {
        v.cur_line = v.cur_line->next_line;
        v.top_line = v.top_line->next_line;
        ++k;
    }
    v.cur_line_no += k;
    fit_cursor_column(ed);
}

void jump_to_buffer_start(editor& ed) {
    push_position(ed);
    buffer_start(ed);
}

void jump_to_buffer_end(editor& ed) {
    push_position(ed);
    buffer_end(ed);
}

void page_up_command(editor& ed) { page_up(ed, page_lines(ed)); }
void page_down_command(editor& ed) { page_down(ed, page_lines(ed)); }
void half_page_up_command(editor& ed) { page_up(ed, half_page_lines(ed)); }
void half_page_down_command(editor& ed) { page_down(ed, half_page_lines(ed)); }

}  // namespace mivo
