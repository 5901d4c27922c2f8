// Following the display's height: the screen is laid out again when the
// terminal grows or shrinks (while it is at least the smallest screen).
#pragma once

namespace mivo {

struct editor;

// Lays the screen out again when the display's height changed: the frames
// follow, the windows keep their first line and their cursor stays on a
// visible row (a split that no longer fits returns to one window), the
// message row keeps its text; then everything is drawn again.
void follow_display_size(editor& ed);

}  // namespace mivo
