#include "view/window.h"

#include "editor/editor.h"
#include "core/video.h"
#include "text/buffer.h"
#include "view/line_cells.h"
#include "text/utf8_text.h"

namespace mivo {

int window_last_row(editor& ed) {
    const edit_window& w = ed.current_window();
    return w.bottom_row - 2 - w.top_row;
}

namespace {

// The display cells of the character at index, whose display position
// (from 1) is p; a tab reaches the next stop.
int char_cells(const editor& ed, const text_line* line, int index, int p, int& size) {
    const char* s = line->text + index;
    size = 1;
    if (*s == '\t') return ed.tab_width - p % ed.tab_width;
    if (!ed.utf8_text) return 1;
    const text_char c = utf8_char_at(s, line->text + end_index(line));
    size = c.size;
    return c.width;
}

}  // namespace

int screen_column(const editor& ed, const text_line* line, int index) {
    int p = 1;
    for (int i = 0, size = 1; i < index; i += size) p += char_cells(ed, line, i, p, size);
    return p - 1;
}

int text_index(const editor& ed, const text_line* line, int column) {
    const int n = end_index(line);
    int p = 1;
    int i = 0;
    for (int size = 1; p <= column && i < n; i += size) p += char_cells(ed, line, i, p, size);
    return i;
}

namespace {

void place_column(editor& ed, view_place& b, int column) {
    const int c = column;
    const int a = b.cursor_col + b.hscroll;
    const int r = c - b.hscroll;
    if (c < a) {
        if (r >= ed.tab_width) {
            b.cursor_col = r;
        } else if (b.cursor_col >= c) {
            b.cursor_col = c;
            b.hscroll = 0;
        } else {
            b.hscroll = c - b.cursor_col;
        }
    } else if (r <= last_cursor_col) {
        b.cursor_col = r;
    } else {
        b.hscroll = c - b.cursor_col;
    }
    ed.redraw_all = true;
}

}  // namespace

void place_column(editor& ed, int column) { place_column(ed, ed.view(), column); }

void place_at_index(editor& ed, text_view& v) {
    place_column(ed, v, screen_column(ed, v.cur_line, v.cur_index));
}

void place_at_index(editor& ed) { place_at_index(ed, ed.view()); }

void fit_cursor_column(editor& ed) {
    text_view& b = ed.view();
    const int n = end_index(b.cur_line);
    if (b.cur_index > n)
        b.cur_index = n;
    else
        b.cur_index = text_index(ed, b.cur_line, b.cursor_col + b.hscroll);
    place_at_index(ed);
    ed.redraw_all = true;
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

void draw_window(editor& ed, const edit_window& w) {
    const text_view& v = w.view;
    const edit_buffer& b = *v.buffer();
    // Only the current window's drawing is left for later at a waiting key.
    const bool current = &w == &ed.current_window();
    block_walk block(b, v);
    int row = w.top_row;
    for (text_line* p = v.top_line; p && row <= w.bottom_row - 2; p = p->next_line, ++row) {
        if (current && ed.pc.key_waiting()) {
            ed.redraw_pending = true;
            return;
        }
        std::uint8_t attr = ed.attr_text;
        if (block.in_block)
            attr = ed.attr_block;
        else if (p == v.cur_line)
            attr = b.block_on ? ed.attr_block : ed.attr_text | ed.attr_highlight;
        put_line_cells(ed, row, v.hscroll, p->text, attr, ed.attr_text);
        if (b.block_on) block.step(b, v, p);
    }
    if (current && row > w.top_row && ed.pc.key_waiting()) {
        ed.redraw_pending = true;
        return;
    }
    for (; row <= w.bottom_row - 2; ++row) put_string(ed, row, 0, 0, " ", ed.attr_text, ed.attr_text);
    if (current) ed.redraw_pending = false;
}

}  // namespace mivo
