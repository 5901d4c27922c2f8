// The mouse as the editor uses it: a block-shaped pointer (character 178 in
// attr_popup) and a click into the text window that moves the text cursor
// there when the left button is let go. Nothing else: no dragging, no other
// buttons.
//
// Every call does nothing while mouse_present is clear. The pointer is
// hidden around the commands that open a prompt of their own, a picker or a
// pop-up (the command loop pairs mouse_hide and mouse_show around them), and
// a release while it is hidden is dropped: the user could not see where it
// pointed, and the text window must not be drawn over a pop-up.
//
// A click in a split screen goes to the current window: a row above it
// counts as its first text row, a row below its text (its message and status
// rows, the other window's rows) as its last.
#pragma once

namespace mivo {

struct editor;

// At start-up: a driver that answers gets the software pointer, put on the
// bottom-right cell; it is shown once start-up is over (mouse_show).
void mouse_check(editor& ed);
void mouse_show(editor& ed);
void mouse_hide(editor& ed);
// Acts on the left-button releases since the last poll (several count as one
// click, at the last one's cell).
void poll_mouse(editor& ed);
// The cell of the last release becomes the text cursor's place, as far as
// the buffer's lines reach; the view does not scroll.
void click_to_cursor(editor& ed, int click_row, int click_col);

// Around a shell escape and at shut-down the pointer goes (the terminal's
// reporting is switched off while the terminal is handed over); afterwards
// the driver is reset and the pointer set up and shown again.
void mouse_before_shell(editor& ed);
void mouse_after_shell(editor& ed);

}  // namespace mivo
