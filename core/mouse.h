// The mouse as the editor uses it: a pointer that shows the cell under it in
// attr_popup (its character kept), and a release of the left button, which the console hands to
// its hooks as a click on a cell (what a click does is the command layer's:
// commands/mouse.h). Nothing else: no dragging, no other buttons.
//
// Every call does nothing while mouse_present is clear. The pointer is
// hidden around the commands that open a prompt of their own, a picker or a
// pop-up (the command loop pairs mouse_hide and mouse_show around them), and
// a release while it is hidden is dropped: the user could not see where it
// pointed, and the text window must not be drawn over a pop-up.
#pragma once

namespace mivo {

struct console;

// At start-up: a driver that answers gets the software pointer; it is shown
// once start-up is over (mouse_show) and the terminal has said where the
// mouse is.
void mouse_check(console& con);
void mouse_show(console& con);
void mouse_hide(console& con);
// Hands the left-button releases since the last poll to the hooks as a click
// (several count as one click, at the last one's cell).
void poll_mouse(console& con);

// Around a shell escape and at shut-down the pointer goes (the terminal's
// reporting is switched off while the terminal is handed over); afterwards
// the driver is reset and the pointer set up and shown again.
void mouse_before_shell(console& con);
void mouse_after_shell(console& con);

}  // namespace mivo
