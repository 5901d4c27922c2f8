#include "editor/display_size.h"

#include <vector>

#include "core/messages.h"
#include "core/video.h"
#include "editor/editor.h"
#include "screen/frames.h"
#include "view/layout.h"
#include "view/window.h"

namespace mivo {

namespace {

std::vector<cell> copy_row(editor& ed, int row) {
    std::vector<cell> cells(static_cast<std::size_t>(ed.geometry.cols));
    for (int col = 0; col < ed.geometry.cols; ++col) cells[col] = get_cell(ed, row, col);
    return cells;
}

// The message row keeps its text, cut at a narrower width; a wider one goes
// on in the message colours.
void paste_row(editor& ed, int row, const std::vector<cell>& cells) {
    for (int col = 0; col < ed.geometry.cols; ++col) {
        const cell c = col < static_cast<int>(cells.size()) ? cells[col] : cell{' ', ed.attr_message};
        put_char(ed, row, col, c.ch, c.attr);
    }
}

// A narrower screen keeps each cursor left of its new margin, the text
// scrolling under it.
void keep_cursor_columns(editor& ed) {
    const screen_col margin(ed.geometry.last_cursor_col());
    const auto fit = [&](text_view& v) {
        if (!v.buffer() || v.cursor_col <= margin) return;
        v.cursor_col = margin;
        place_at_index(ed, v);
    };
    for (edit_buffer* b = ed.store.buffer_list; b; b = b->next()) fit(b->last_view);
    for (edit_window& w : ed.windows) fit(w.view);
}

}  // namespace

void follow_display_size(editor& ed) {
    if (!display_size_changed(ed)) return;
    const int rows = ed.pc.display_rows();
    const std::vector<cell> message = copy_row(ed, ed.message_row());
    ed.geometry.rows = rows;
    ed.geometry.cols = display_width(ed);
    ed.pc.set_screen_size(rows, ed.geometry.cols);
    if (!resize_frames(ed, ed.frames)) show_message(ed, msg::no_memory);
    lay_out_windows(ed);
    keep_cursor_columns(ed);
    paste_row(ed, ed.message_row(), message);
    draw_other_window(ed);
    ed.redraw_all = true;
    ed.pc.invalidate();
}

}  // namespace mivo
