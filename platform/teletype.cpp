#include "platform/teletype.h"

#include <algorithm>

namespace mivo {

namespace {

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
            video[row * screen_cols + col] = cell{b, attr};
            if (++col == screen_cols) { col = 0; ++row; }
        }
        if (row == rows) { scroll_up(video, rows, attr); row = rows - 1; }
    }
}

}  // namespace mivo
