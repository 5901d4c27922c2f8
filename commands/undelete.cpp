#include "commands/undelete.h"

#include "editor/editor.h"
#include "core/messages.h"
#include "text/buffer.h"
#include "text/change.h"
#include "view/window.h"

namespace mivo {

void undel_push(editor& ed, text_line* line) {
    edit_buffer& b = *ed.cur_buffer;
    if (const auto oldest = push_bounded(b.undel_stack, b.undel_count, line)) free_line(ed, *oldest);
}

void undelete(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    if (b.undel_count == 0) {
        show_message(ed, msg::undelete_empty);
        return;
    }
    text_line* line = b.undel_stack[--b.undel_count];
    b.undel_stack[b.undel_count] = nullptr;
    const bool view_starts_here = b.top_line == b.cur_line;
    const std::int32_t line_no = b.cur_line_no;
    change::link_lines(ed, b, {b.cur_line, line_no}, {line, line, 1});
    // The restored line takes the cursor's place, number and row; the old
    // cursor line is one further on.
    b.cur_line = line;
    b.cur_line_no = line_no;
    if (view_starts_here) b.top_line = line;
}

void undelete_command(editor& ed) {
    undelete(ed);
    fit_cursor_column(ed);
    ed.redraw_all = true;
}

}  // namespace mivo
