#include "platform/teletype.h"

#include <algorithm>

namespace mivo {

namespace {

// The new bottom row takes the attribute under the cursor, as the PC's does.
void scroll_up(std::span<cell> video, int rows, int cols, std::uint8_t attr) {
    std::copy(video.begin() + cols, video.begin() + rows * cols, video.begin());
    std::fill(video.begin() + (rows - 1) * cols, video.begin() + rows * cols, cell{' ', attr});
}

}  // namespace

void teletype::write(std::span<cell> video, int rows, int cols, std::string_view text) {
    if (rows <= 0 || cols <= 0) return;
    for (unsigned char b : text) {
        switch (b) {
        case '\r': col = 0; continue;
        case '\n': col = 0; ++row; break;
        case '\b': if (col > 0) --col; continue;
        case '\a': continue;
        default:
            video[row * cols + col].ch = b;  // the cell keeps its colours
            if (++col == cols) { col = 0; ++row; }
        }
        if (row == rows) {
            scroll_up(video, rows, cols, video[(rows - 1) * cols + col].attr);
            row = rows - 1;
        }
    }
}

}  // namespace mivo
