// The position history (remembered line numbers, oldest first) and moving to
// a line by its number.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "core/prompt.h"
#include "text/buffer.h"
#include "commands/motion.h"
#include "view/window.h"

namespace mivo {

void push_position(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    push_bounded(b.pos_stack, b.pos_count, b.cur_line_no);
}

text_line* find_line(const edit_buffer& b, std::int32_t n) {
    struct start { text_line* line; std::int32_t no; };
    const start starts[] = {{b.first_line, 1}, {b.cur_line, b.cur_line_no}, {b.last_line, b.line_count}};
    const start* from = &starts[0];
    for (const start& s : starts)
        if (std::abs(s.no - n) < std::abs(from->no - n)) from = &s;
    text_line* line = from->line;
    for (std::int32_t i = from->no; i < n; ++i) line = line->next_line;
    for (std::int32_t i = from->no; i > n; --i) line = line->prev_line;
    return line;
}

void centre_cursor_line(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    const int half = window_last_row(ed) / 2;
    b.top_line = b.cur_line;
    int k = 0;
    while (k < half && b.top_line->prev_line) {
        b.top_line = b.top_line->prev_line;
        ++k;
    }
    b.cursor_row = k;
}

void go_to_line(editor& ed, std::int32_t n) {
    edit_buffer& b = *ed.cur_buffer;
    if (n < 1 || n > b.line_count) n = b.line_count;
    b.cur_line = find_line(b, n);
    centre_cursor_line(ed);
    b.cursor_col = b.cur_index = b.hscroll = 0;
    b.cur_line_no = n;
    ed.redraw_all = true;
}

void go_to_line_command(editor& ed) {
    prompt_line(ed, 16, 7, true, ed.prompt_buf, msg::go_to_line);
    if (has_answer(ed.prompt_buf)) {
        // Seven digits at most: always a valid int32.
        const auto n = static_cast<std::int32_t>(std::strtol(ed.prompt_buf.c_str(), nullptr, 10));
        push_position(ed);
        go_to_line(ed, n);
    }
    ed.prompt_buf.clear();
}

void pop_position_command(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    if (b.pos_count == 0) return;
    --b.pos_count;
    go_to_line(ed, b.pos_stack[b.pos_count]);
}

}  // namespace mivo
