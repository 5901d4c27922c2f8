#include "support/buffer_fixture.h"

#include <stdexcept>

#include "text/history.h"

namespace mivo::testing {

void fill_buffer(editor& ed, const std::vector<std::string>& lines) {
    edit_buffer& b = *ed.cur_buffer();
    for (text_line* line = b.first_line; line;) {
        text_line* next = line->next_line;
        free_line(ed.store, line);
        line = next;
    }
    b.first_line = b.last_line = nullptr;
    for (const std::string& content : lines) {
        const std::string text = content + "\n";
        text_line* line = new_line(ed.store, text.c_str(), text.size(), capacity_for(text.size()));
        if (!line) throw std::runtime_error("fixture ran out of memory");
        line->prev_line = b.last_line;
        (b.last_line ? b.last_line->next_line : b.first_line) = line;
        b.last_line = line;
    }
    b.line_count = static_cast<std::int32_t>(lines.size());
    // Whatever pointed at the old lines stands at the start of the new ones.
    for (mark_ref& m : b.marks) {
        if (!*m.line) continue;
        *m.line = b.first_line;
        if (m.no) *m.no = 1;
        if (m.index) *m.index = {};
    }
    for (text_view* v : {&ed.windows[0].view, &ed.windows[1].view, &b.last_view})
        if (v->buffer() == &b) {
            v->cursor_row = 0;
            to_line_start(*v);
        }
    b.pristine = false;
    clear_history(ed.store, b);  // it told of lines that are gone
    ed.redraw_all = true;
}

void set_window(editor& ed, int n, edit_buffer* b, text_line* line, int top_row, int index,
                std::int32_t line_no, int bottom_row, int row) {
    edit_window& w = ed.windows[n];
    w.top_row = top_row;
    w.bottom_row = bottom_row;
    view_place place;
    place.cur_line = line ? line : b->first_line;
    place.cur_line_no = line ? line_no : 1;
    place.cur_index = text_index(line ? index : 0);
    place.cursor_row = line ? row : 0;
    place.top_line = place.cur_line;
    for (int k = 0; k < place.cursor_row && place.top_line->prev_line; ++k)
        place.top_line = place.top_line->prev_line;
    w.view.show(*b, place);
}

namespace {

std::vector<std::string> chain_lines(const text_line* first) {
    std::vector<std::string> lines;
    for (const text_line* line = first; line; line = line->next_line) {
        std::string text = line->text;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

}  // namespace

std::vector<std::string> buffer_lines(const editor& ed) { return chain_lines(ed.cur_buffer()->first_line); }

std::vector<std::string> register_lines(const editor& ed, int n) { return chain_lines(ed.text_reg[n]); }

}  // namespace mivo::testing
