// The characters of a line when buffers hold UTF-8 (`utf8` below), as
// platform/utf8_char.h reads them. Without UTF-8 every byte is a character.
//
// Every step is local: UTF-8 puts a lead byte at the start of every
// sequence, so the start of the character before an index is found within
// the four bytes before it, however long the line.
#pragma once

#include <string_view>

#include "platform/utf8_char.h"
#include "text/units.h"

namespace mivo {

// The index just past the character at index (at most the line's end).
text_index next_char(bool utf8, std::string_view line, text_index index);
// The start of the character before index (0 at the line's start).
text_index previous_char(bool utf8, std::string_view line, text_index index);
// The start of the character that holds the byte at index.
text_index char_start(bool utf8, std::string_view line, text_index index);

}  // namespace mivo
