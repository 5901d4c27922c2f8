#include "text/utf8_text.h"

#include <utf8proc.h>

namespace mivo {

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The valid sequence at `at` (its size), or 0.
int sequence_at(std::string_view line, std::size_t at) {
    utf8proc_int32_t code = 0;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(line.data() + at),
                                    static_cast<utf8proc_ssize_t>(line.size() - at), &code);
    return n > 0 ? static_cast<int>(n) : 0;
}

bool mark_at(std::string_view line, std::size_t at) {
    utf8proc_int32_t code = 0;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(line.data() + at),
                                    static_cast<utf8proc_ssize_t>(line.size() - at), &code);
    if (n <= 0) return false;
    const auto category = utf8proc_get_property(code)->category;
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME;
}

// The start of the code point that holds the byte at `at`: the lead of a
// valid sequence that reaches it, else `at` itself (a byte of its own).
std::size_t code_point_start(std::string_view line, std::size_t at) {
    for (std::size_t back = 0; back <= 3 && back <= at; ++back) {
        const std::size_t start = at - back;
        if (continuation(line[start])) continue;
        return static_cast<std::size_t>(sequence_at(line, start)) > back ? start : at;
    }
    return at;
}

}  // namespace

text_index next_char(bool utf8, std::string_view line, text_index index) {
    const text_index end(static_cast<int>(line.size()));
    if (index >= end) return end;
    if (!utf8) return index + 1;
    const auto at = static_cast<std::size_t>(index.value());
    return index + utf8_char_at(line.data() + at, line.data() + line.size()).size;
}

// Reading forward from the line's start lands on the start of every code
// point that is not a combining mark (a mark is the only thing a character
// takes in after itself), so the walk starts at the nearest such start
// before the index, a few bytes back however long the line.
text_index char_start(bool utf8, std::string_view line, text_index index) {
    if (!utf8 || index <= text_index(0)) return index;
    const auto at = static_cast<std::size_t>(index.value());
    // No sequence holds an ASCII byte and no mark is one: it starts its own.
    if (at >= line.size() || static_cast<unsigned char>(line[at]) < 0x80) return index;
    std::size_t from = code_point_start(line, at);
    while (from > 0 && mark_at(line, from)) from = code_point_start(line, from - 1);
    for (;;) {
        const std::size_t next = from + static_cast<std::size_t>(
                                            utf8_char_at(line.data() + from, line.data() + line.size()).size);
        if (next > at) return text_index(static_cast<int>(from));
        from = next;
    }
}

text_index previous_char(bool utf8, std::string_view line, text_index index) {
    if (index <= text_index(0)) return text_index(0);
    if (!utf8) return index - 1;
    return char_start(true, line, index - 1);
}

}  // namespace mivo
