#include "text/buffer_check.h"

#include <array>
#include <cstring>

#include "editor/editor.h"
#include "view/window.h"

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

// A line that the buffer remembers outside its cursor, and where it stands.
struct remembered {
    const text_line* line;
    std::int32_t no = 0;  // its position in the chain once walked; 0: not in it
};

// The other references a change must keep right: the block marks and the
// window records that show this buffer (line, number, index).
std::string reference_fault(const editor& ed, const edit_buffer& b, const remembered& anchor,
                            const remembered& block_end, const std::array<remembered, 2>& views) {
    if (b.block_anchor && anchor.no == 0) return "the block anchor is not in the chain";
    if (b.block_anchor && anchor.no != b.block_anchor_no)
        return "block_anchor_no is not the anchor line's position";
    if (b.block_end && block_end.no == 0) return "the block end is not in the chain";
    for (int w = 0; w < 2; ++w) {
        const edit_window& record = ed.windows[w];
        if (record.win_buffer != &b || !record.win_line) continue;
        if (views[w].no == 0) return "a window record's line is not in the chain";
        if (views[w].no != record.win_line_no) return "a window record's line number is wrong";
        if (record.win_index < 0 || record.win_index > end_index(record.win_line))
            return "a window record's index is outside its line";
    }
    return {};
}

}  // namespace

std::string buffer_fault(const editor& ed, const edit_buffer& b, int window_rows) {
    if (!b.first_line || b.first_line->prev_line) return "the first line is not the chain's start";
    std::int32_t count = 0;
    std::int32_t cur_no = 0;
    bool top_seen = false;
    const text_line* last = nullptr;
    remembered anchor{b.block_anchor}, block_end{b.block_end};
    std::array<remembered, 2> views{remembered{ed.windows[0].win_line},
                                    remembered{ed.windows[1].win_line}};
    for (const text_line* p = b.first_line; p; p = p->next_line) {
        ++count;
        if (p->next_line && p->next_line->prev_line != p) return "a line's successor does not link back";
        if (std::string fault = line_fault(p); !fault.empty()) return fault;
        if (p == b.cur_line) cur_no = count;
        if (p == b.top_line) top_seen = true;
        for (remembered* r : {&anchor, &block_end, &views[0], &views[1]})
            if (p == r->line) r->no = count;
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
    return reference_fault(ed, b, anchor, block_end, views);
}

}  // namespace mivo
