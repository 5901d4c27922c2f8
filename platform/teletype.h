// Standard output while the editor owns the screen behaves as a PC console's
// does: a teletype into video memory. CR, LF, BS and BEL act (a line feed also
// returns to column 0, as text-mode output does), every other byte shows its
// glyph in the colours its cell already has, and the screen scrolls up at the
// bottom, the new row in the colours under the cursor.
#pragma once

#include <span>
#include <string_view>

#include "platform/machine.h"

namespace mivo {

struct teletype {
    int row = 0, col = 0;

    void write(std::span<cell> video, int rows, int cols, std::string_view text);
};

}  // namespace mivo
