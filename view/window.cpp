#include "view/window.h"

#include <algorithm>

#include "core/video.h"
#include "text/buffer.h"
#include "view/columns.h"
#include "view/cut_marks.h"
#include "view/line_cells.h"
#include "view/text_screen.h"

namespace mivo {

screen_col last_cursor_col(const text_screen& screen) { return screen_col(screen.geometry.last_cursor_col()); }

int window_last_row(text_screen& screen) {
    const edit_window& w = screen.current_window();
    return w.bottom_row - 2 - w.top_row;
}

namespace {

// Moving left, the cursor keeps its screen column while the view can scroll
// back a tab's width or more, and the view unscrolls when the column fits
// the screen from its start; moving right, the view scrolls once the cursor
// would pass the last cursor column.
void place_column(text_screen& screen, view_place& v, display_col c) {
    const display_col a = shown_at(v.hscroll, v.cursor_col);
    const screen_col r = on_screen(c, v.hscroll);
    const screen_col unscrolled = on_screen(c, display_col(0));
    if (c < a) {
        if (r.value() >= screen.tab_width) {
            v.cursor_col = r;
        } else if (v.cursor_col >= unscrolled) {
            v.cursor_col = unscrolled;
            v.hscroll = display_col(0);
        } else {
            v.hscroll = scroll_showing(c, v.cursor_col);
        }
    } else if (r <= last_cursor_col(screen)) {
        v.cursor_col = r;
    } else {
        v.hscroll = scroll_showing(c, v.cursor_col);
    }
    screen.redraw_all = true;
}

}  // namespace

void place_column(text_screen& screen, display_col column) { place_column(screen, screen.view(), column); }

void place_at_index(text_screen& screen, text_view& v) {
    place_column(screen, v, display_column(screen, *v.buffer(), v.cur_line_no, v.cur_index));
}

void place_at_index(text_screen& screen) { place_at_index(screen, screen.view()); }

void fit_cursor_column(text_screen& screen) {
    text_view& v = screen.view();
    edit_buffer& b = *v.buffer();
    const text_index n = b.end_at(v.cur_line_no);
    if (v.cur_index > n)
        v.cur_index = n;
    else
        v.cur_index = index_at(screen, b, v.cur_line_no, shown_at(v.hscroll, v.cursor_col));
    place_at_index(screen);
    screen.redraw_all = true;
}

namespace {

// The rows of a marked block: whole lines from the anchor's line to the
// cursor's, whichever comes first.
bool in_block(const edit_buffer& b, const view_place& v, std::int32_t no) {
    if (!b.block_on) return false;
    const std::int32_t anchor = b.block_anchor_no;
    return no >= std::min(anchor, v.cur_line_no) && no <= std::max(anchor, v.cur_line_no);
}

}  // namespace

void draw_window(text_screen& screen, const edit_window& w) {
    const text_view& v = w.view;
    edit_buffer& b = *v.buffer();
    // Only the current window's drawing is left for later at a waiting key.
    const bool current = &w == &screen.current_window();
    int row = w.top_row;
    for (std::int32_t no = v.top_no; no <= b.line_count() && row <= w.bottom_row - 2; ++no, ++row) {
        if (current && screen.pc.key_waiting()) {
            screen.redraw_pending = true;
            return;
        }
        std::uint8_t attr = screen.attr_text;
        if (no == v.cur_line_no)
            attr = b.block_on ? screen.attr_block : screen.attr_text | screen.attr_highlight;
        else if (in_block(b, v, no))
            attr = screen.attr_block;
        draw_line(screen, row, b, no, v.hscroll, attr);
    }
    if (current && row > w.top_row && screen.pc.key_waiting()) {
        screen.redraw_pending = true;
        return;
    }
    for (; row <= w.bottom_row - 2; ++row) put_string(screen, row, 0, 0, " ", screen.attr_text, screen.attr_text);
    if (current) screen.redraw_pending = false;
}

void draw_line(text_screen& screen, int row, edit_buffer& b, std::int32_t no, display_col hscroll,
               std::uint8_t attr) {
    const column_point start = drawing_start(screen, b, no, hscroll);
    put_line_cells(screen, row, hscroll.value(), b.line(no), start, attr, screen.attr_text);
    mark_cut_ends(screen, row, rules_of(screen), b.line(no), start, hscroll, attr);
}

}  // namespace mivo
