#include "commands/page_motion.h"

#include <algorithm>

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
    text_view& v = ed.view();
    v.top_no = 1;
    v.cursor_row = 0;
    to_line_start(v);
    v.cur_line_no = 1;
    ed.redraw_all = true;
}

// The last line is at hand; only the window's height is walked back.
void buffer_end(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    const int last_row = window_last_row(ed);
    const int k = std::min(last_row, b.line_count() - 1);
    v.top_no = b.line_count() - k;
    v.cursor_row = k;
    v.cur_line_no = b.line_count();
    v.cursor_col = {};
    fit_cursor_column(ed);
}

// View and cursor move together and the cursor keeps its row; with the first
// line already on the window's first row nothing moves.
void page_up(editor& ed, int lines) {
    push_position(ed);
    text_view& v = ed.view();
    const int k = std::clamp(v.top_no - 1, 0, std::max(lines, 0));
    v.top_no -= k;
    v.cur_line_no -= k;
    fit_cursor_column(ed);
}

// The cursor keeps its row and stops at the last line, which may leave blank
// rows below it.
void page_down(editor& ed, int lines) {
    push_position(ed);
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    const int k = std::clamp(b.line_count() - v.cur_line_no, 0, std::max(lines, 0));
    v.top_no += k;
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
