#include "commands/mouse.h"

#include <algorithm>

#include "core/video.h"
#include "editor/editor.h"
#include "text/buffer.h"
#include "view/status_row.h"
#include "view/window.h"

namespace mivo {

void click_to_cursor(editor& ed, int click_row, int click_col) {
    text_view& v = ed.view();
    const edit_window& w = ed.current_window();
    const int row = std::clamp(click_row - w.top_row, 0, window_last_row(ed));
    const int col = std::clamp(click_col, 0, ed.geometry.last_col());
    edit_buffer& b = *v.buffer();
    while (v.cursor_row > row && v.cur_line_no > 1) {
        --v.cursor_row;
        --v.cur_line_no;
    }
    while (v.cursor_row < row && v.cur_line_no < b.line_count()) {
        ++v.cursor_row;
        ++v.cur_line_no;
    }
    v.cur_index = index_at(ed, b, v.cur_line_no, v.hscroll + col);
    place_at_index(ed);
    set_cursor(ed, w.top_row + v.cursor_row, v.cursor_col.value());
    draw_window(ed, ed.current_window());
    // The click may come while a key is awaited, long before the loop draws
    // the status row again: its figures follow the cursor at once.
    draw_status_line(ed);
}

}  // namespace mivo
