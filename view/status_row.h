// The status row, the last row of a window: the cursor's line of the
// buffer's lines, its column, the memory left, the four mode letters and the
// file's name. A figure wider than its blanks pushes the rest to the right.
#pragma once

namespace mivo {

struct text_screen;
struct edit_window;

// The status row of a window, or of the current one.
void draw_status_line(text_screen& screen, const edit_window& w);
void draw_status_line(text_screen& screen);

}  // namespace mivo
