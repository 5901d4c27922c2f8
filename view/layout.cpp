#include "view/layout.h"

#include <vector>

#include "editor/editor.h"
#include "core/messages.h"
#include "screen/frames.h"
#include "core/video.h"
#include "view/status_row.h"
#include "view/window.h"

namespace mivo {

namespace {

// Keeps the cursor's line on one of the window's text rows by moving the
// window's first line down when the window got shorter.
void keep_cursor_visible(editor& ed) {
    text_view& b = ed.view();
    while (b.cursor_row > window_last_row(ed)) {
        b.top_line = b.top_line->next_line;
        --b.cursor_row;
    }
}

std::vector<cell> copy_row(editor& ed, int row) {
    std::vector<cell> cells(screen_cols);
    for (int col = 0; col < screen_cols; ++col) cells[col] = get_cell(ed, row, col);
    return cells;
}

void paste_row(editor& ed, int row, const std::vector<cell>& cells) {
    for (int col = 0; col < screen_cols; ++col) put_char(ed, row, col, cells[col].ch, cells[col].attr);
}

}  // namespace

void set_single_window(editor& ed) {
    ed.windows[0].top_row = 0;
    ed.windows[0].bottom_row = ed.geometry.single_bottom_row();
}

void return_to_one_window(editor& ed) {
    if (ed.cur_window == 1) ed.windows[0].view = ed.windows[1].view;
    ed.windows[1].view.leave();
    ed.split_mode = false;
    set_single_window(ed);
    ed.cur_window = 0;
    ed.redraw_all = true;
}

void fit_view_to_window(editor& ed) {
    text_view& b = ed.view();
    const int last = window_last_row(ed);
    if (!ed.split_mode && b.cursor_row <= last) return;
    b.top_line = b.cur_line;
    if (b.cursor_row > last) b.cursor_row = last;
    for (int n = b.cursor_row; n > 0; --n) {
        if (b.top_line->prev_line)
            b.top_line = b.top_line->prev_line;
        else
            --b.cursor_row;
    }
}

void settle_view(text_view& v) {
    text_line* first = v.cur_line;
    int row = 0;
    for (; row < v.cursor_row && first->prev_line; ++row) first = first->prev_line;
    v.top_line = first;
    v.cursor_row = row;
}

void draw_other_window(editor& ed) {
    if (!ed.split_mode) return;
    edit_window& other = ed.other_window();
    if (!other.view.buffer()) return;
    settle_view(other.view);
    draw_window(ed, other);
    draw_status_line(ed, other);
}

void follow_display_size(editor& ed) {
    if (!display_size_changed(ed)) return;
    const int rows = ed.pc.display_rows();
    const std::vector<cell> message = copy_row(ed, ed.message_row());
    ed.geometry.rows = rows;
    ed.pc.set_screen_rows(rows);
    if (!resize_frames(ed)) show_message(ed, msg::no_memory);
    if (ed.split_mode) {
        const int s = ed.windows[0].bottom_row - 2;
        if (ed.geometry.split_allowed(s)) {
            ed.windows[1].bottom_row = ed.geometry.split_lower_bottom_row();
            edit_window& lower = ed.windows[1];
            const int lower_last = lower.bottom_row - 2 - lower.top_row;
            if (ed.cur_window == 0 && lower.view.cursor_row > lower_last) lower.view.cursor_row = lower_last;
        } else {
            return_to_one_window(ed);
        }
    } else {
        set_single_window(ed);
    }
    keep_cursor_visible(ed);
    paste_row(ed, ed.message_row(), message);
    draw_other_window(ed);
    ed.redraw_all = true;
    ed.pc.invalidate();
}

}  // namespace mivo
