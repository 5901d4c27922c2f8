/*
 * Tests a view's rules from cheapest to dearest and returns the first one broken, each test
 * relying on those before it.
 */
#include "view/view_check.h"

#include "text/buffer.h"
#include "view/text_screen.h"
#include "view/columns.h"
#include "view/window.h"

namespace mivo {

std::string view_fault(const text_screen& screen, const text_view& v, int window_rows) {
    if (!v.buffer()) return "the view shows no buffer";
    const edit_buffer& b = *v.buffer();
    if (v.top_no < 1 || v.cur_line_no > b.line_count()) return "the view's lines are not in its buffer";
    if (v.top_no + v.cursor_row != v.cur_line_no) return "cursor_row rows below top_line is not the cursor's line";
    // window_rows is the last row's number, not a count, so a cursor_row equal to it passes.
    if (v.cursor_row < 0 || v.cursor_row > window_rows) return "cursor_row is off the window";
    if (v.cursor_col < screen_col(0) || v.cursor_col > last_cursor_col(screen))
        return "the cursor column is off the screen's columns for the cursor";
    // Walks from the line's start, not through the screen's checkpoints, so a wrong checkpoint
    // shows up.
    if (shown_at(v.hscroll, v.cursor_col) !=
        display_column(rules_of(screen), b.line(v.cur_line_no), v.cur_index))
        return "the cursor column is not the display column of cur_index";
    return {};
}

}  // namespace mivo
