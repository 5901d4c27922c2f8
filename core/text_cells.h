// The cells of a short text the editor shows outside a window: a prompt's
// answer, a file name on the status row or in a list. In UTF-8 text each
// character takes one cell (a wide one shows as "?"; a code that is not drawn
// and a glyph that looks blank show their stand-ins, platform/utf8_char.h);
// in code page 437 each byte is one cell showing its glyph.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace mivo {

struct console;

// The cell of the character that starts at s (s < end); `size` its bytes.
cell text_cell_at(const console& con, const char* s, const char* end, std::uint8_t attr, int& size);

// Writes the text into at most `width` cells from (row, col): the whole of a
// short one, the end of one too long for them.
void put_text_end(console& con, int row, int col, int width, std::string_view text,
                  std::uint8_t attr);

}  // namespace mivo
