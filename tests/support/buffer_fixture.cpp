/*
 * Changes a buffer's lines and a window's place directly through the text layer, and copies lines
 * out as plain strings for comparing. Filling builds the new lines first, swaps them for the old,
 * then resets the views, the saved state and the history, so that nothing still refers to a line
 * that is gone.
 */
#include "support/buffer_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "text/change.h"
#include "text/history.h"
#include "text/run_builder.h"

namespace mivo::testing {

void fill_buffer(editor& ed, const std::vector<std::string>& lines) {
    edit_buffer& b = *ed.cur_buffer();
    const std::int32_t old = b.line_count();
    {
        const file_reading reading(b);
        run_builder fresh(ed.store);
        for (const std::string& text : lines)
            if (!fresh.add(text, b.new_end())) throw std::runtime_error("fixture ran out of memory");
        // An empty list still gives the buffer one empty line.
        if (fresh.count() == 0) fresh.add({}, b.new_end());
        // With 3 old lines the new ones go in at 4 and then 1 to 3 are taken out, so the buffer is
        // at no time without a line.
        change::link_lines(ed.store, b, old + 1, fresh.finish());
        // Whatever pointed at the old lines moves to the first new one.
        change::unlink_lines(ed.store, b, 1, old);
    }
    for (text_view* v : {&ed.windows[0].view, &ed.windows[1].view, &b.last_view})
        if (v->buffer() == &b) {
            v->top_no = v->cur_line_no = 1;
            v->cursor_row = 0;
            to_line_start(*v);
        }
    leave_pristine(b);
    take_as_loaded(ed.store, b);  // its history told of lines that are gone
    ed.redraw_all = true;
}

void set_window(editor& ed, int n, edit_buffer* b, std::int32_t line, int top_row, int index, int bottom_row,
                int row) {
    edit_window& w = ed.windows[n];
    w.top_row = top_row;
    w.bottom_row = bottom_row;
    view_place place;
    place.cur_line_no = line > 0 ? line : 1;
    place.cur_index = text_index(line > 0 ? index : 0);
    place.cursor_row = std::min(line > 0 ? row : 0, place.cur_line_no - 1);
    place.top_no = place.cur_line_no - place.cursor_row;
    w.view.show(*b, place);
}

std::vector<std::string> buffer_lines(const editor& ed) {
    const edit_buffer& b = *ed.cur_buffer();
    std::vector<std::string> lines;
    for (std::int32_t no = 1; no <= b.line_count(); ++no) lines.emplace_back(b.line(no));
    return lines;
}

std::vector<std::string> register_lines(const editor& ed, int n) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < ed.text_reg[n].count(); ++i) lines.emplace_back(ed.text_reg[n].text(i));
    return lines;
}

}  // namespace mivo::testing
