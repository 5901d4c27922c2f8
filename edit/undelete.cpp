/*
 * Keeps removed lines on a stack in each buffer and links the latest one back above the cursor's
 * line. The stack owns its lines: a push hands the node over, and a restore passes that same node
 * to the chain without copying it.
 */
#include "edit/undelete.h"

#include <algorithm>

#include "core/editor.h"
#include "core/messages.h"
#include "edit/line_edit.h"
#include "text/buffer.h"
#include "text/window.h"

namespace mivo {

void undel_push(editor& ed, text_line* line) {
    edit_buffer& b = *ed.cur_buffer;
    auto& stack = b.undel_stack;
    if (b.undel_count < stack_limit) {
        stack[b.undel_count++] = line;
        return;
    }
    // A full stack frees its oldest line, at index 0, and moves the others down one slot, so
    // undel_count stays at stack_limit.
    free_line(ed, stack[0]);
    std::move(stack.begin() + 1, stack.begin() + stack_limit, stack.begin());
    stack[stack_limit - 1] = line;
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
    link_line(ed, b.cur_line, line, 1);
    if (view_starts_here) b.top_line = line;
    ++b.line_count;
    b.cur_line = line;
    // The restored line takes the cursor's number; the lines from the old
    // cursor line down are one further on.
    shift_line_numbers_below(ed, b.cur_line_no - 1, +1);
}

void undelete_command(editor& ed) {
    undelete(ed);
    fit_cursor_column(ed);
    ed.redraw_all = true;
}

}  // namespace mivo
