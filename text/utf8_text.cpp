#include "text/utf8_text.h"

#include "text/buffer.h"

namespace mivo {

int next_char(bool utf8, const text_line* line, int index) {
    const int end = end_index(line);
    if (index >= end) return end;
    if (!utf8) return index + 1;
    return index + utf8_char_at(line->text + index, line->text + end).size;
}

int previous_char(bool utf8, const text_line* line, int index) {
    if (index <= 0) return 0;
    if (!utf8) return index - 1;
    int at = 0;
    for (int next = 0; (next = next_char(utf8, line, at)) < index;) at = next;
    return at;
}

int char_start(bool utf8, const text_line* line, int index) {
    if (!utf8 || index <= 0) return index;
    if (index >= end_index(line)) return index;
    int at = 0;
    for (int next = 0; (next = next_char(utf8, line, at)) <= index;) at = next;
    return at;
}

}  // namespace mivo
