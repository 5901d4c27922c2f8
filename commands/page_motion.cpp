// Moves by pages and to either end of the buffer.
#include "editor/editor.h"
#include "text/buffer.h"
#include "commands/motion.h"
#include "view/window.h"

namespace mivo {

void buffer_start(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    v.cur_line = v.top_line = b.first_line;
    v.cursor_row = v.cursor_col = v.cur_index = v.hscroll = 0;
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
    v.cursor_col = 0;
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

}  // namespace mivo
