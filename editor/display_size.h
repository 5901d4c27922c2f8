// Following the display's size: the screen is laid out again when the
// terminal grows or shrinks (while it is at least the smallest screen), in
// height and, but under MIVO_SCREEN=PC, in width.
#pragma once

namespace mivo {

struct editor;

// Lays the screen out again when the display's size changed: the frames
// follow, the windows keep their first line and their cursor stays on a
// visible row (a split that no longer fits returns to one window) and left
// of the right margin, the message row keeps its text; then everything is
// drawn again.
void follow_display_size(editor& ed);

}  // namespace mivo
