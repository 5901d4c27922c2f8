#include "commands/mouse.h"

#include <algorithm>

#include "core/video.h"
#include "editor/editor.h"
#include "text/buffer.h"
#include "view/window.h"

namespace mivo {

void click_to_cursor(editor& ed, int click_row, int click_col) {
    edit_buffer& b = *ed.cur_buffer;
    const edit_window& w = ed.current_window();
    const int row = std::clamp(click_row - w.top_row, 0, window_last_row(ed));
    const int col = std::clamp(click_col, 0, screen_cols - 1);
    while (b.cursor_row > row && b.cur_line->prev_line) {
        b.cur_line = b.cur_line->prev_line;
        --b.cursor_row;
        --b.cur_line_no;
    }
    while (b.cursor_row < row && b.cur_line->next_line) {
        b.cur_line = b.cur_line->next_line;
        ++b.cursor_row;
        ++b.cur_line_no;
    }
    b.cur_index = text_index(ed, b.cur_line, b.hscroll + col);
    place_at_index(ed);
    set_cursor(ed, w.top_row + b.cursor_row, b.cursor_col);
    draw_window(ed, b.top_line, b.hscroll);
    // The click may come while a key is awaited, long before the loop draws
    // the status row again: its figures follow the cursor at once.
    draw_status_line(ed);
}

}  // namespace mivo
