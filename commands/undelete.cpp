#include "commands/undelete.h"

#include "editor/editor.h"
#include "core/messages.h"
#include "text/buffer.h"
#include "text/change.h"
#include "view/window.h"

namespace mivo {

void undel_push(editor& ed, text_line* line) {
    edit_buffer& b = *ed.cur_buffer();
    if (const auto oldest = push_bounded(b.undel_stack, b.undel_count, line)) free_line(ed.store, *oldest);
}

void undelete(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    if (b.undel_count == 0) {
        show_message(ed, msg::undelete_empty);
        return;
    }
    text_line* line = b.undel_stack[--b.undel_count];
    b.undel_stack[b.undel_count] = nullptr;
    const std::int32_t line_no = v.cur_line_no;
    change::link_lines(ed.store, b, {v.cur_line, line_no}, {line, line, 1});
    // The old cursor line is one further on.
    take_cursor_place(v, line, line_no);
}

void undelete_command(editor& ed) {
    undelete(ed);
    fit_cursor_column(ed);
    ed.redraw_all = true;
}

}  // namespace mivo
