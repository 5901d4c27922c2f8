/*
 * Moves whole lines between the current buffer and its stack of deleted ones, handing over the
 * line_run itself.
 */
#include "commands/undelete.h"

#include "editor/editor.h"
#include "core/messages.h"
#include "text/buffer.h"
#include "text/change.h"
#include "view/window.h"

namespace mivo {

void undel_push(editor& ed, line_run&& line) { push_deleted(*ed.cur_buffer(), std::move(line)); }

void undelete(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    line_run line = pop_deleted(b);
    if (line.empty()) {
        show_message(ed, msg::undelete_empty);
        return;
    }
    const std::int32_t line_no = v.cur_line_no;
    change::link_lines(ed.store, b, line_no, std::move(line));
    // The old cursor line is one further on.
    take_cursor_place(v, line_no);
}

void undelete_command(editor& ed) {
    undelete(ed);
    fit_cursor_column(ed);
    ed.redraw_all = true;
}

}  // namespace mivo
