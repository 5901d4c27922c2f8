// A line of a buffer drawn into one screen row: in code page 437 byte by
// byte (screen/video.h's put_string), in UTF-8 character by character, with
// wide characters over two cells and bytes that are no character in the
// stray attribute.
#pragma once

#include <cstdint>

namespace mivo {

struct editor;

// Writes the 80 cells of `row` from the NUL-terminated text: `skip` display
// cells are left out, the text is drawn in `attr`, the padding in `fill_attr`.
void put_line_cells(editor& ed, int row, int skip, const char* text, std::uint8_t attr,
                    std::uint8_t fill_attr);

// The attribute of a stray byte on text drawn in `attr`.
std::uint8_t stray_attr(const editor& ed, std::uint8_t attr);

}  // namespace mivo
