// Alt-O and Alt-J.
#include "editor/editor.h"
#include "core/messages.h"
#include "commands/buffers.h"
#include "view/layout.h"
#include "view/window.h"

namespace mivo {

namespace {

// The record keeps the cursor state of a window while the other is current.
void keep_place(editor& ed, edit_window& w) {
    const edit_buffer& b = *ed.cur_buffer;
    w.win_buffer = ed.cur_buffer;
    w.win_line = b.cur_line;
    w.win_row = b.cursor_row;
    w.win_index = b.cur_index;
    w.win_line_no = b.cur_line_no;
}

// The upper window keeps the rows above the cursor as they are on the
// screen, the cursor's line on its last text row; the lower one starts with
// the same line on its first row and becomes current.
void split(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    const int s = b.cursor_row;
    if (!ed.geometry.split_allowed(s)) return;
    edit_window& upper = ed.windows[0];
    upper.bottom_row = ed.geometry.split_upper_bottom_row(s);
    keep_place(ed, upper);
    draw_status_line(ed);
    show_message(ed, msg::window_hint);
    edit_window& lower = ed.windows[1];
    lower.top_row = ed.geometry.split_lower_top_row(s);
    lower.bottom_row = ed.geometry.split_lower_bottom_row();
    lower.win_buffer = ed.cur_buffer;
    lower.win_line = nullptr;  // kept only once the window is left
    b.top_line = b.cur_line;
    b.cursor_row = 0;
    ed.cur_window = 1;
    ed.split_mode = true;
    draw_window(ed, b.top_line, b.hscroll);
    draw_status_line(ed);
}

// The view keeps its first line, now on row 0, in whichever window was current.
void zoom(editor& ed) {
    return_to_one_window(ed);
    ed.windows[0].win_buffer = ed.cur_buffer;
    ed.windows[0].win_line = nullptr;
    ed.windows[1].win_line = nullptr;
    fit_view_to_window(ed);
    show_message(ed, msg::help_hint);
}

}  // namespace

void split_or_zoom(editor& ed) {
    if (ed.split_mode)
        zoom(ed);
    else
        split(ed);
}

void other_window(editor& ed) {
    if (!ed.split_mode) return;
    keep_place(ed, ed.current_window());
    show_message(ed, msg::window_hint);
    ed.cur_window = 1 - ed.cur_window;
    const edit_window& w = ed.current_window();
    ed.cur_buffer = w.win_buffer;
    edit_buffer& b = *ed.cur_buffer;
    b.cur_line = w.win_line;
    b.cursor_row = w.win_row;
    b.cur_index = w.win_index;
    b.cur_line_no = w.win_line_no;
    place_at_index(ed);
    fit_view_to_window(ed);
    ed.redraw_all = true;
}

}  // namespace mivo
