// A line of a buffer drawn into one screen row: in code page 437 byte by
// byte (core/video.h's put_string), in UTF-8 character by character, with
// wide characters over two cells and bytes that are no character in the
// stray attribute.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "view/columns.h"

namespace mivo {

struct text_screen;

// The cells of recently drawn UTF-8 lines, by their text from where the
// drawing starts and how they were drawn: decoding costs several times what
// copying bytes does, and a scrolled window shows the same lines on other
// rows. Only a line whose rest is short enough to hold in full is kept.
class line_cell_cache {
public:
    static constexpr std::size_t longest_kept = 640;

    struct entry {
        std::string bytes;
        int skip = -1, phase = 0, tab_width = 0;
        std::uint8_t attr = 0, fill_attr = 0, stray_attr = 0;
        std::vector<cell> cells;  // a row's
    };
    static constexpr std::size_t size = 64;
    // The entry for this drawing: `found` when it holds its cells already;
    // otherwise it is taken over for them, the caller to fill its cells.
    entry& slot(std::string_view text, int skip, int phase, int tab_width, std::uint8_t attr,
                std::uint8_t fill_attr, std::uint8_t stray, bool& found);

private:
    std::array<entry, size> entries_{};
};

// Writes the cells of `row` from the line, whose character at start.index
// is shown at display column start.col (at most `skip`): the display
// columns before `skip` are left out, the text and the blank for its end
// are drawn in `attr`, the padding in `fill_attr`.
void put_line_cells(text_screen& screen, int row, int skip, std::string_view line, column_point start,
                    std::uint8_t attr, std::uint8_t fill_attr);

// The attribute of a stray byte on text drawn in `attr`.
std::uint8_t stray_attr(const text_screen& screen, std::uint8_t attr);

}  // namespace mivo
