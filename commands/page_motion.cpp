// Moves by pages and to either end of the buffer.
#include "editor/editor.h"
#include "text/buffer.h"
#include "commands/motion.h"
#include "view/window.h"

namespace mivo {

void buffer_start(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    b.cur_line = b.top_line = b.first_line;
    b.cursor_row = b.cursor_col = b.cur_index = b.hscroll = 0;
    b.cur_line_no = 1;
    ed.redraw_all = true;
}

// The last line is at hand; only the window's height is walked back.
void buffer_end(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    b.cur_line = b.top_line = b.last_line;
    const int last_row = window_last_row(ed);
    int k = 0;
    while (b.top_line->prev_line && k < last_row) {
        b.top_line = b.top_line->prev_line;
        ++k;
    }
    b.cursor_row = k;
    b.cur_line_no = b.line_count;
    b.cursor_col = 0;
    fit_cursor_column(ed);
}

// View and cursor move together and the cursor keeps its row; with the first
// line already on the window's first row nothing moves.
void page_up(editor& ed, int lines) {
    push_position(ed);
    edit_buffer& b = *ed.cur_buffer;
    int k = 0;
    while (b.top_line != b.first_line && k < lines) {
        b.cur_line = b.cur_line->prev_line;
        b.top_line = b.top_line->prev_line;
        ++k;
    }
    b.cur_line_no -= k;
    fit_cursor_column(ed);
}

// The cursor keeps its row and stops at the last line, which may leave blank
// rows below it.
void page_down(editor& ed, int lines) {
    push_position(ed);
    edit_buffer& b = *ed.cur_buffer;
    int k = 0;
    while (b.cur_line != b.last_line && k < lines) {
        b.cur_line = b.cur_line->next_line;
        b.top_line = b.top_line->next_line;
        ++k;
    }
    b.cur_line_no += k;
    fit_cursor_column(ed);
}

}  // namespace mivo
