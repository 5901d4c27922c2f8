#include "text/buffer_check.h"

#include <cstring>

#include "core/editor.h"
#include "text/window.h"

namespace mivo {

namespace {

std::string line_fault(const text_line* line) {
    if (!line->text) return "a line has no text room";
    if (line->capacity % 8 != 0) return "a line's capacity is not a multiple of 8";
    const std::size_t length = strnlen(line->text, line->capacity + 1u);
    if (length + 1 > line->capacity) return "a line's text does not leave its spare byte";
    if (length == 0 || line->text[length - 1] != '\n') return "a line's text does not end in a newline";
    return {};
}

}  // namespace

std::string buffer_fault(const editor& ed, const edit_buffer& b, int window_rows) {
    if (!b.first_line || b.first_line->prev_line) return "the first line is not the chain's start";
    std::int32_t count = 0;
    std::int32_t cur_no = 0;
    bool top_seen = false;
    const text_line* last = nullptr;
    for (const text_line* p = b.first_line; p; p = p->next_line) {
        ++count;
        if (p->next_line && p->next_line->prev_line != p) return "a line's successor does not link back";
        if (std::string fault = line_fault(p); !fault.empty()) return fault;
        if (p == b.cur_line) cur_no = count;
        if (p == b.top_line) top_seen = true;
        last = p;
    }
    if (last != b.last_line) return "the last line is not the chain's end";
    if (count != b.line_count) return "line_count is not the number of lines";
    if (cur_no == 0) return "the cursor's line is not in the chain";
    if (cur_no != b.cur_line_no) return "cur_line_no is not the cursor line's position";
    if (!top_seen) return "the window's first line is not in the chain";
    const text_line* p = b.top_line;
    for (int n = 0; n < b.cursor_row && p; ++n) p = p->next_line;
    if (p != b.cur_line) return "cursor_row rows below top_line is not the cursor's line";
    if (b.cursor_row < 0 || b.cursor_row > window_rows) return "cursor_row is off the window";
    if (b.cur_index < 0 || b.cur_index > end_index(b.cur_line)) return "cur_index is outside its line";
    if (b.hscroll + b.cursor_col != screen_column(ed, b.cur_line, b.cur_index))
        return "the cursor column is not the display column of cur_index";
    if (b.undel_count < 0 || b.undel_count > stack_limit) return "undel_count is out of range";
    for (int i = 0; i < stack_slots; ++i)
        if ((b.undel_stack[i] != nullptr) != (i < b.undel_count)) return "the undelete stack has gaps";
    if (b.pos_count < 0 || b.pos_count > stack_limit) return "pos_count is out of range";
    return {};
}

}  // namespace mivo
