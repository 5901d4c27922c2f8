#include "text/buffer_check.h"

#include <cstring>
#include <unordered_map>

#include "text/buffer.h"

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

// Every mark on a line of the chain (numbered by position), with its number
// and index right. Block marks may be unset (null); a view's may not.
std::string mark_fault(const edit_buffer& b, const std::unordered_map<const text_line*, std::int32_t>& at) {
    for (const mark_ref& m : b.marks) {
        if (!*m.line) {
            if (m.index) return "a view's cursor has no line";
            continue;
        }
        const auto found = at.find(*m.line);
        if (found == at.end()) return "a mark's line is not in the chain";
        if (m.no && *m.no != found->second) return "a mark's line number is not its line's position";
        if (m.index && (*m.index < text_index(0) || *m.index > end_at(*m.line)))
            return "a mark's index is outside its line";
    }
    return {};
}

}  // namespace

std::string buffer_fault(const edit_buffer& b) {
    if (!b.first_line || b.first_line->prev_line) return "the first line is not the chain's start";
    std::int32_t count = 0;
    const text_line* last = nullptr;
    // Only the lines that marks stand on are remembered, by position.
    std::unordered_map<const text_line*, std::int32_t> marked;
    for (const mark_ref& m : b.marks)
        if (*m.line) marked.emplace(*m.line, 0);
    for (const text_line* p = b.first_line; p; p = p->next_line) {
        ++count;
        if (p->next_line && p->next_line->prev_line != p) return "a line's successor does not link back";
        if (std::string fault = line_fault(p); !fault.empty()) return fault;
        if (const auto m = marked.find(p); m != marked.end()) m->second = count;
        last = p;
    }
    if (last != b.last_line) return "the last line is not the chain's end";
    if (count != b.line_count) return "line_count is not the number of lines";
    std::erase_if(marked, [](const auto& m) { return m.second == 0; });
    if (b.undel_count < 0 || b.undel_count > stack_limit) return "undel_count is out of range";
    for (int i = 0; i < stack_slots; ++i)
        if ((b.undel_stack[i] != nullptr) != (i < b.undel_count)) return "the undelete stack has gaps";
    if (b.pos_count < 0 || b.pos_count > stack_limit) return "pos_count is out of range";
    return mark_fault(b, marked);
}

}  // namespace mivo
