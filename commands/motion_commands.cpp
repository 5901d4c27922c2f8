// The movement commands as the keys call them, with the work the command
// loop does around them: line moves and the jumps to the buffer's ends are
// remembered in the position history first; page sizes follow the current
// window's rows.
#include "editor/editor.h"
#include "commands/motion.h"

namespace mivo {

namespace {

// bottom_row - top_row - 2: one line less than the window's text rows.
int page_lines(editor& ed) {
    const edit_window& w = ed.current_window();
    return w.bottom_row - w.top_row - 2;
}

int half_page_lines(editor& ed) {
    const edit_window& w = ed.current_window();
    return (w.bottom_row - w.top_row) / 2 - 2;
}

}  // namespace

void up_command(editor& ed) {
    push_position(ed);
    cursor_up(ed);
}

void down_command(editor& ed) {
    push_position(ed);
    cursor_down(ed);
}

void ctrl_home_command(editor& ed) {
    push_position(ed);
    buffer_start(ed);
}

void ctrl_end_command(editor& ed) {
    push_position(ed);
    buffer_end(ed);
}

void word_right_command(editor& ed) {
    word_right(ed);
    ed.redraw_all = true;
}

void page_up_command(editor& ed) { page_up(ed, page_lines(ed)); }
void page_down_command(editor& ed) { page_down(ed, page_lines(ed)); }
void half_page_up_command(editor& ed) { page_up(ed, half_page_lines(ed)); }
void half_page_down_command(editor& ed) { page_down(ed, half_page_lines(ed)); }

}  // namespace mivo
