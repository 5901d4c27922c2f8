// A click of the left button (the mouse's only command): where the button is
// let go in the text window, the text cursor goes, as far as the buffer's
// lines reach; the view does not scroll. The console reports the click
// (core/mouse.h); the key bindings make this its command.
//
// A click in a split screen goes to the current window: a row above it
// counts as its first text row, a row below its text (its message and status
// rows, the other window's rows) as its last.
#pragma once

namespace mivo {

struct editor;

void click_to_cursor(editor& ed, int click_row, int click_col);

}  // namespace mivo
