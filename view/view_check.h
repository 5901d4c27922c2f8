// The rules a view keeps while its window is current, checked from the
// outside like the buffer's own (text/buffer_check.h): the test harness asks
// after every key it hands over.
#pragma once

#include <string>

namespace mivo {

struct text_screen;
class text_view;

// The first broken rule of the view as a sentence, or empty: its cursor's
// line cursor_row rows below its first line, on one of the window's
// `window_rows` text rows (counted from 0), the cursor's column left of the
// last five columns and the display column of its index less the horizontal
// scroll.
std::string view_fault(const text_screen& screen, const text_view& v, int window_rows);

}  // namespace mivo
