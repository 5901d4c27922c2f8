/*
 * Sets the rows of one or two windows and refits their views to them. Refitting leaves cur_line_no
 * alone and changes top_no and cursor_row so that they add up to it. On a new height
 * lay_out_windows sets the rows before it fits the current view; the other view waits for
 * draw_other_window to settle it.
 */
#include "view/layout.h"

#include <algorithm>
#include <vector>

#include "core/messages.h"
#include "core/video.h"
#include "text/buffer.h"
#include "view/status_row.h"
#include "view/text_screen.h"
#include "view/window.h"

namespace mivo {

namespace {

// Keeps the cursor's line on one of the window's text rows by moving the
// window's first line down when the window got shorter.
void keep_cursor_visible(text_screen& screen) {
    text_view& v = screen.view();
    while (v.cursor_row > window_last_row(screen)) {
        ++v.top_no;
        --v.cursor_row;
    }
}

}  // namespace

void set_single_window(text_screen& screen) {
    screen.windows[0].top_row = 0;
    screen.windows[0].bottom_row = screen.geometry.single_bottom_row();
}

void return_to_one_window(text_screen& screen) {
    // Copied before leave() and before cur_window changes, or the lower window's view would be
    // lost.
    if (screen.cur_window == 1) screen.windows[0].view = screen.windows[1].view;
    screen.windows[1].view.leave();
    screen.split_mode = false;
    set_single_window(screen);
    screen.cur_window = 0;
    screen.redraw_all = true;
}

void fit_view_to_window(text_screen& screen) {
    text_view& v = screen.view();
    const int last = window_last_row(screen);
    if (!screen.split_mode && v.cursor_row <= last) return;
    if (v.cursor_row > last) v.cursor_row = last;
    v.cursor_row = std::min(v.cursor_row, v.cur_line_no - 1);
    v.top_no = v.cur_line_no - v.cursor_row;
}

void settle_view(text_view& v) {
    v.cursor_row = std::min(v.cursor_row, v.cur_line_no - 1);
    v.top_no = v.cur_line_no - v.cursor_row;
}

void draw_other_window(text_screen& screen) {
    if (!screen.split_mode) return;
    edit_window& other = screen.other_window();
    if (!other.view.buffer()) return;
    settle_view(other.view);
    draw_window(screen, other);
    draw_status_line(screen, other);
}

void lay_out_windows(text_screen& screen) {
    if (screen.split_mode) {
        const int s = screen.windows[0].bottom_row - 2;
        if (screen.geometry.split_allowed(s)) {
            screen.windows[1].bottom_row = screen.geometry.split_lower_bottom_row();
            edit_window& lower = screen.windows[1];
            const int lower_last = lower.bottom_row - 2 - lower.top_row;
            // top_no is left behind here; settle_view works it out again before this window is
            // drawn.
            if (screen.cur_window == 0 && lower.view.cursor_row > lower_last) lower.view.cursor_row = lower_last;
        } else {
            return_to_one_window(screen);
        }
    } else {
        set_single_window(screen);
    }
    // Runs last, since it measures whichever window is current by then.
    keep_cursor_visible(screen);
}

}  // namespace mivo
