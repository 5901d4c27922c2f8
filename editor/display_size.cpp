#include "editor/display_size.h"

#include <vector>

#include "core/messages.h"
#include "core/video.h"
#include "editor/editor.h"
#include "screen/frames.h"
#include "view/layout.h"

namespace mivo {

namespace {

std::vector<cell> copy_row(editor& ed, int row) {
    std::vector<cell> cells(screen_cols);
    for (int col = 0; col < screen_cols; ++col) cells[col] = get_cell(ed, row, col);
    return cells;
}

void paste_row(editor& ed, int row, const std::vector<cell>& cells) {
    for (int col = 0; col < screen_cols; ++col) put_char(ed, row, col, cells[col].ch, cells[col].attr);
}

}  // namespace

void follow_display_size(editor& ed) {
    if (!display_size_changed(ed)) return;
    const int rows = ed.pc.display_rows();
    const std::vector<cell> message = copy_row(ed, ed.message_row());
    ed.geometry.rows = rows;
    ed.pc.set_screen_rows(rows);
    if (!resize_frames(ed, ed.frames)) show_message(ed, msg::no_memory);
    lay_out_windows(ed);
    paste_row(ed, ed.message_row(), message);
    draw_other_window(ed);
    ed.redraw_all = true;
    ed.pc.invalidate();
}

}  // namespace mivo
