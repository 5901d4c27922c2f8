// The console with the editor's text windows on it: the two windows and their
// views, which of them is current, whether the screen is split, what is left
// to draw, the settings the status row shows beside insert mode, and the
// UTF-8 rows drawn lately. The drawing of view/ takes it, never the editor;
// the editor derives from it, so that members keep their names
// (ed.windows, ed.cur_window, ed.redraw_all, ...).
//
//   single window        split screen
//   +-------------+      +-------------+  windows[0]: rows top_row..bottom_row
//   | windows[0]  |      | windows[0]  |    (text rows, then the message row
//   |             |      |-------------|    and the status row)
//   |             |      | windows[1]  |  windows[1]: the rows below
//   +-------------+      +-------------+
#pragma once

#include <array>
#include <string>

#include "core/console.h"
#include "view/columns.h"
#include "view/line_cells.h"
#include "view/window.h"

namespace mivo {

struct text_screen : console {
    explicit text_screen(machine& pc) : console(pc) {}

    std::array<edit_window, 2> windows{};
    int cur_window = 0;
    bool split_mode = false;
    bool redraw_all = false;      // the current window is drawn again before the next key
    bool redraw_pending = false;  // a drawing gave up at a waiting key: the rest is due

    // ---- settings the status row shows (insert mode is the console's) ----
    bool auto_indent = true;
    bool ignore_case = false;
    bool search_up = false;

    line_cell_cache line_cells;  // UTF-8 rows drawn lately
    column_cache columns;        // the checkpoints of a long line (view/columns.h)
    // The name the status row shows for a buffer (the floor that keeps the
    // buffers' files gives it; until then every buffer is unnamed).
    std::string (*buffer_name)(const edit_buffer& b) = nullptr;

    edit_window& current_window() { return windows[cur_window]; }
    const edit_window& current_window() const { return windows[cur_window]; }
    edit_window& other_window() { return windows[1 - cur_window]; }
    // The current window's view, and the buffer it shows.
    text_view& view() { return windows[cur_window].view; }
    const text_view& view() const { return windows[cur_window].view; }
    edit_buffer* cur_buffer() const { return windows[cur_window].view.buffer(); }
};

}  // namespace mivo
