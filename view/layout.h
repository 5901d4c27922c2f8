// How the windows sit on a screen whose height follows the display. The rules
// per height are in core/geometry.h.
#pragma once

namespace mivo {

struct text_screen;
class text_view;

// Window 0 alone on the whole screen.
void set_single_window(text_screen& screen);
// Ends a split screen: window 0 takes the whole screen and is current; the
// current window's view goes with it, keeping its first line, now on row 0.
void return_to_one_window(text_screen& screen);
// Lays the windows out again on a screen of another height: they keep their
// first line, their cursor stays on a visible row, a split that no longer
// fits returns to one window.
void lay_out_windows(text_screen& screen);
// Makes the current buffer's view fit the current window after it came into
// it (another buffer, the other window): in a split the first line is chosen
// so that the cursor keeps its row where enough lines precede it, and never
// lies below the window's last text row. With one window the view stays as
// the buffer left it, unless its cursor row is no longer on the screen (the
// display got shorter while the buffer was not shown).
void fit_view_to_window(text_screen& screen);
// Draws the window that is not current from its view (after a resize the
// rows it had are gone or new), settled first.
void draw_other_window(text_screen& screen);
// The first line of a view that is not current follows its cursor: the
// changes made through the other window may have moved lines in or out above
// it. The cursor keeps its row where enough lines precede it.
void settle_view(text_view& v);

}  // namespace mivo
