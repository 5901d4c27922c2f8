#include "core/mouse.h"

#include <algorithm>

#include "editor/editor.h"
#include "core/video.h"
#include "text/buffer.h"
#include "view/window.h"

namespace mivo {

namespace {

constexpr int pixels_per_cell = 8;
constexpr int software_cursor = 0, hardware_cursor = 1;

void set_software_pointer(editor& ed) {
    ed.mouse.text_cursor(software_cursor, 0, static_cast<std::uint16_t>(ed.attr_popup << 8 | 178));
}

}  // namespace

void mouse_check(editor& ed) {
    ed.mouse_present = ed.mouse.reset();
    if (!ed.mouse_present) return;
    set_software_pointer(ed);
    ed.mouse.move_to(ed.geometry.rows - 1, screen_cols - 1);
}

void mouse_show(editor& ed) {
    if (ed.mouse_present) ed.mouse.show();
}

void mouse_hide(editor& ed) {
    if (ed.mouse_present) ed.mouse.hide();
}

void poll_mouse(editor& ed) {
    if (!ed.mouse_present) return;
    for (mouse_status s = ed.mouse.release_status(0); s.releases > 0; s = ed.mouse.release_status(0)) {
        if (!ed.mouse.shown()) continue;
        mouse_hide(ed);
        click_to_cursor(ed, s.y / pixels_per_cell, s.x / pixels_per_cell);
        mouse_show(ed);
    }
}

void click_to_cursor(editor& ed, int click_row, int click_col) {
    text_view& v = ed.view();
    const edit_window& w = ed.current_window();
    const int row = std::clamp(click_row - w.top_row, 0, window_last_row(ed));
    const int col = std::clamp(click_col, 0, screen_cols - 1);
    while (v.cursor_row > row && v.cur_line->prev_line) {
        v.cur_line = v.cur_line->prev_line;
        --v.cursor_row;
        --v.cur_line_no;
    }
    while (v.cursor_row < row && v.cur_line->next_line) {
        v.cur_line = v.cur_line->next_line;
        ++v.cursor_row;
        ++v.cur_line_no;
    }
    v.cur_index = text_index(ed, v.cur_line, v.hscroll + col);
    place_at_index(ed);
    set_cursor(ed, w.top_row + v.cursor_row, v.cursor_col);
    draw_window(ed, ed.current_window());
    // The click may come while a key is awaited, long before the loop draws
    // the status row again: its figures follow the cursor at once.
    draw_status_line(ed);
}

void mouse_before_shell(editor& ed) {
    if (!ed.mouse_present) return;
    ed.mouse.reset();
    ed.mouse.text_cursor(hardware_cursor, 0, 0);
}

void mouse_after_shell(editor& ed) {
    if (!ed.mouse_present) return;
    // A driver that no longer answers leaves mouse_present set and the
    // pointer away.
    if (!ed.mouse.reset()) return;
    set_software_pointer(ed);
    ed.mouse.show();
}

}  // namespace mivo
