#include "platform/teletype.h"

#include <algorithm>

namespace mivo {

namespace {

// The new bottom row takes the attribute under the cursor, as the PC's does.
void scroll_up(std::span<cell> video, int rows, std::uint8_t attr) {
    std::copy(video.begin() + screen_cols, video.begin() + rows * screen_cols, video.begin());
    std::fill(video.begin() + (rows - 1) * screen_cols, video.begin() + rows * screen_cols,
              cell{' ', attr});
}

}  // namespace

void teletype::write(std::span<cell> video, int rows, std::string_view text) {
    if (rows <= 0) return;
    for (unsigned char b : text) {
        switch (b) {
        case '\r': col = 0; continue;
        case '\n': col = 0; ++row; break;
        case '\b': if (col > 0) --col; continue;
        case '\a': continue;
        default:
            video[row * screen_cols + col].ch = b;  // the cell keeps its colours
            if (++col == screen_cols) { col = 0; ++row; }
        }
        if (row == rows) {
            scroll_up(video, rows, video[(rows - 1) * screen_cols + col].attr);
            row = rows - 1;
        }
    }
}

}  // namespace mivo
