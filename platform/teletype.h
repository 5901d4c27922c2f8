// Standard output while the editor owns the screen behaves as a PC console's
// does: a teletype into video memory. CR, LF, BS and BEL act (a line feed also
// returns to column 0, as text-mode output does), every other byte shows its
// glyph, and the screen scrolls up at the bottom.
#pragma once

#include <span>
#include <string_view>

#include "platform/machine.h"

namespace mivo {

struct teletype {
    int row = 0, col = 0;
    std::uint8_t attr = 0x07;

    void write(std::span<cell> video, int rows, std::string_view text);
};

}  // namespace mivo
