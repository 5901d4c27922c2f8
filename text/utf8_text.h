// The characters of a line when buffers hold UTF-8 (`utf8` below), as
// platform/utf8_char.h reads them. Without UTF-8 every byte is a character.
// Lines are at most a few hundred bytes, so stepping back scans the line from
// its start.
#pragma once

#include "text/units.h"

#include "platform/utf8_char.h"

namespace mivo {

struct text_line;

// The index just past the character at index (at most the line's end).
text_index next_char(bool utf8, const text_line* line, text_index index);
// The start of the character before index (0 at the line's start).
text_index previous_char(bool utf8, const text_line* line, text_index index);
// The start of the character that holds the byte at index.
text_index char_start(bool utf8, const text_line* line, text_index index);

}  // namespace mivo
