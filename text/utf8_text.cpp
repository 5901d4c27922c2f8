#include "text/utf8_text.h"

#include "text/buffer.h"

namespace mivo {

text_index next_char(bool utf8, const text_line* line, text_index index) {
    const text_index end = end_at(line);
    if (index >= end) return end;
    if (!utf8) return index + 1;
    return index + utf8_char_at(line->text + index.value(), line->text + end.value()).size;
}

text_index previous_char(bool utf8, const text_line* line, text_index index) {
    if (index <= text_index(0)) return text_index(0);
    if (!utf8) return index - 1;
    text_index at{};
    for (text_index next{}; (next = next_char(utf8, line, at)) < index;) at = next;
    return at;
}

text_index char_start(bool utf8, const text_line* line, text_index index) {
    if (!utf8 || index <= text_index(0)) return index;
    if (index >= end_at(line)) return index;
    text_index at{};
    for (text_index next{}; (next = next_char(utf8, line, at)) <= index;) at = next;
    return at;
}

}  // namespace mivo
