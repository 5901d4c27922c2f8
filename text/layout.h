// How the windows sit on a screen whose height follows the display. The rules
// per height are in screen/geometry.h.
#pragma once

namespace mivo {

struct editor;

// Window 0 alone on the whole screen.
void set_single_window(editor& ed);
// Ends a split screen: window 0 takes the whole screen and is current; the
// current buffer keeps its first line, now on row 0.
void return_to_one_window(editor& ed);
// Lays the screen out again when the display's height changed: the windows
// keep their first line, their cursor stays on a visible row, a split that no
// longer fits returns to one window; then everything is drawn again.
void follow_display_size(editor& ed);
// Draws the window that is not current from its record (after a resize the
// rows it had are gone or new).
void draw_other_window(editor& ed);

}  // namespace mivo
