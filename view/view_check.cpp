#include "view/view_check.h"

#include "text/buffer.h"
#include "view/text_screen.h"
#include "view/window.h"

namespace mivo {

std::string view_fault(const text_screen& screen, const text_view& v, int window_rows) {
    if (!v.buffer()) return "the view shows no buffer";
    const text_line* p = v.top_line;
    for (int n = 0; n < v.cursor_row && p; ++n) p = p->next_line;
    if (p != v.cur_line) return "cursor_row rows below top_line is not the cursor's line";
    if (v.cursor_row < 0 || v.cursor_row > window_rows) return "cursor_row is off the window";
    if (shown_at(v.hscroll, v.cursor_col) != display_column(screen, v.cur_line, v.cur_index))
        return "the cursor column is not the display column of cur_index";
    return {};
}

}  // namespace mivo
