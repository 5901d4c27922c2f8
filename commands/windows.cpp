#include "commands/windows.h"

#include "editor/editor.h"
#include "core/messages.h"
#include "view/layout.h"
#include "view/status_row.h"
#include "text/utf8_text.h"
#include "view/window.h"

namespace mivo {

namespace {

// The upper window keeps the rows above the cursor as they are on the
// screen, the cursor's line on its last text row; the lower one starts with
// the same line on its first row and becomes current.
void split(editor& ed) {
    edit_window& upper = ed.windows[0];
    const int s = upper.view.cursor_row;
    if (!ed.geometry.split_allowed(s)) return;
    upper.bottom_row = ed.geometry.split_upper_bottom_row(s);
    draw_status_line(ed, upper);
    show_message(ed, msg::window_hint);
    edit_window& lower = ed.windows[1];
    lower.top_row = ed.geometry.split_lower_top_row(s);
    lower.bottom_row = ed.geometry.split_lower_bottom_row();
    lower.view = upper.view;
    lower.view.top_no = lower.view.cur_line_no;
    lower.view.cursor_row = 0;
    ed.cur_window = 1;
    ed.split_mode = true;
    draw_window(ed, lower);
    draw_status_line(ed, lower);
}

// The current window's view keeps its first line, now on row 0 of the one
// window left.
void zoom(editor& ed) {
    return_to_one_window(ed);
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

// Each window keeps its own view; the buffer left keeps it as the view it
// was last shown with.
void other_window(editor& ed) {
    if (!ed.split_mode) return;
    const text_view& left = ed.view();
    left.buffer()->last_view = left;
    show_message(ed, msg::window_hint);
    ed.cur_window = 1 - ed.cur_window;
    // Edits made through the other window move this one's index by bytes: in
    // UTF-8 it may now stand inside a character.
    text_view& v = ed.view();
    v.cur_index = char_start(ed.utf8_text, v.buffer()->line(v.cur_line_no), v.cur_index);
    place_at_index(ed);
    fit_view_to_window(ed);
    ed.redraw_all = true;
}

}  // namespace mivo
