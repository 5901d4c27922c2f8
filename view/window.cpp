#include "view/window.h"

#include "core/video.h"
#include "text/buffer.h"
#include "text/utf8_text.h"
#include "view/line_cells.h"
#include "view/text_screen.h"

namespace mivo {

int window_last_row(text_screen& screen) {
    const edit_window& w = screen.current_window();
    return w.bottom_row - 2 - w.top_row;
}

namespace {

// The display cells of the character at index, whose display position
// (from 1) is p; a tab reaches the next stop.
int char_cells(const text_screen& screen, const text_line* line, int index, int p, int& size) {
    const char* s = line->text + index;
    size = 1;
    if (*s == '\t') return screen.tab_width - p % screen.tab_width;
    if (!screen.utf8_text) return 1;
    const text_char c = utf8_char_at(s, line->text + end_index(line));
    size = c.size;
    return c.width;
}

}  // namespace

display_col display_column(const text_screen& screen, const text_line* line, text_index index) {
    int p = 1;
    for (int i = 0, size = 1; i < index.value(); i += size) p += char_cells(screen, line, i, p, size);
    return display_col(p - 1);
}

text_index index_at(const text_screen& screen, const text_line* line, display_col column) {
    const int n = end_index(line);
    int p = 1;
    int i = 0;
    for (int size = 1; p <= column.value() && i < n; i += size) p += char_cells(screen, line, i, p, size);
    return text_index(i);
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
    } else if (r <= last_cursor_col) {
        v.cursor_col = r;
    } else {
        v.hscroll = scroll_showing(c, v.cursor_col);
    }
    screen.redraw_all = true;
}

}  // namespace

void place_column(text_screen& screen, display_col column) { place_column(screen, screen.view(), column); }

void place_at_index(text_screen& screen, text_view& v) {
    place_column(screen, v, display_column(screen, v.cur_line, v.cur_index));
}

void place_at_index(text_screen& screen) { place_at_index(screen, screen.view()); }

void fit_cursor_column(text_screen& screen) {
    text_view& v = screen.view();
    const text_index n = end_at(v.cur_line);
    if (v.cur_index > n)
        v.cur_index = n;
    else
        v.cur_index = index_at(screen, v.cur_line, shown_at(v.hscroll, v.cursor_col));
    place_at_index(screen);
    screen.redraw_all = true;
}

namespace {

// Which rows of a marked block are drawn marked, walked row by row from the
// window's first line. The block runs from the anchor line to the cursor's
// line, whichever comes first; marking is always by whole lines.
struct block_walk {
    enum class mode { none, below, above } how = mode::none;
    bool in_block = false;

    block_walk(const edit_buffer& b, const view_place& v) {
        if (!b.block_on) return;
        const auto anchor = b.block_anchor_no;
        const auto cursor = v.cur_line_no;
        if (anchor > cursor) {
            how = mode::below;
        } else if (anchor < cursor) {
            how = mode::above;
            in_block = v.cursor_row >= 1 && cursor - anchor >= v.cursor_row;
        }
    }

    void step(const edit_buffer& b, const view_place& v, const text_line* p) {
        if (how == mode::below) {
            if (p == v.cur_line) in_block = true;
            else if (p == b.block_anchor) in_block = false;
        } else if (how == mode::above) {
            if (p == v.cur_line) in_block = false;
            else if (p->next_line == b.block_anchor) in_block = true;
        }
    }
};

}  // namespace

void draw_window(text_screen& screen, const edit_window& w) {
    const text_view& v = w.view;
    const edit_buffer& b = *v.buffer();
    // Only the current window's drawing is left for later at a waiting key.
    const bool current = &w == &screen.current_window();
    block_walk block(b, v);
    int row = w.top_row;
    for (text_line* p = v.top_line; p && row <= w.bottom_row - 2; p = p->next_line, ++row) {
        if (current && screen.pc.key_waiting()) {
            screen.redraw_pending = true;
            return;
        }
        std::uint8_t attr = screen.attr_text;
        if (block.in_block)
            attr = screen.attr_block;
        else if (p == v.cur_line)
            attr = b.block_on ? screen.attr_block : screen.attr_text | screen.attr_highlight;
        put_line_cells(screen, row, v.hscroll.value(), p->text, attr, screen.attr_text);
        if (b.block_on) block.step(b, v, p);
    }
    if (current && row > w.top_row && screen.pc.key_waiting()) {
        screen.redraw_pending = true;
        return;
    }
    for (; row <= w.bottom_row - 2; ++row) put_string(screen, row, 0, 0, " ", screen.attr_text, screen.attr_text);
    if (current) screen.redraw_pending = false;
}

}  // namespace mivo
