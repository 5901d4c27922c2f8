/*
 * Jumps set the cursor line by number, and the line being left is kept on a stack in the buffer
 * itself, so each buffer has its own history. Both commands end in go_to_line, which brings the
 * number into range.
 */
#include "commands/positions.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "core/prompt.h"
#include "text/buffer.h"
#include "view/window.h"

namespace mivo {

void push_position(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    push_bounded(b.pos_stack, b.pos_count, v.cur_line_no);
}

void centre_cursor_line(editor& ed) {
    text_view& v = ed.view();
    const int half = window_last_row(ed) / 2;
    const int k = std::min(half, v.cur_line_no - 1);
    v.top_no = v.cur_line_no - k;
    v.cursor_row = k;
}

void go_to_line(editor& ed, std::int32_t n) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    if (n < 1 || n > b.line_count()) n = b.line_count();
    v.cur_line_no = n;
    centre_cursor_line(ed);
    v.cursor_col = {};
    v.cur_index = {};
    v.hscroll = {};
    v.cur_line_no = n;
    ed.redraw_all = true;
}

void go_to_line_command(editor& ed) {
    const std::optional<std::string> answer =
        prompt_line(ed, 16, 7, true, ed.previous_answer, msg::go_to_line);
    if (has_answer(answer)) {
        // Seven digits at most: always a valid int32.
        const auto n = static_cast<std::int32_t>(std::strtol(answer->c_str(), nullptr, 10));
        // Pushed before the jump, which overwrites the line number being saved.
        push_position(ed);
        go_to_line(ed, n);
    }
    ed.previous_answer.clear();
}

void pop_position_command(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    if (b.pos_count == 0) return;
    --b.pos_count;
    // Nothing is pushed here, so repeated calls walk further back; a remembered line since deleted
    // off the end becomes the last line.
    go_to_line(ed, b.pos_stack[b.pos_count]);
}

}  // namespace mivo
