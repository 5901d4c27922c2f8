// The PC's mouse driver, kept over the machine's mouse reports: the editor
// calls it as it would call the driver's services (reset, show, hide, move
// the pointer, read the releases of a button, choose the text cursor).
//
//   show/hide count   starts at -1 (hidden) after a reset; show raises it up
//                     to 0, hide lowers it; the pointer is drawn at 0 only, so
//                     every hide needs its show
//   pointer           the cell of the last report (or of move_to); none
//                     until the first of them: a terminal tells where the
//                     mouse is only once it moves, and a pointer drawn
//                     anywhere before would stand where the mouse is not
//   releases          left-button releases since the last release_status, and
//                     the cell of the last one, in driver pixels (8 a cell)
//   text cursor       software: the pointer's cell shows (cell AND screen
//                     mask) XOR cursor mask (pointer_over, platform/machine.h);
//                     hardware: no pointer is drawn (a terminal has one
//                     cursor only)
//
// Reports are read from the machine whenever the driver is asked something,
// so the pointer follows the mouse as often as the editor polls.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace mivo {

struct mouse_status {
    int buttons = 0;   // bit 0: the left button is down
    int releases = 0;  // releases of the asked button since the last call
    int x = 0, y = 0;  // where the last of them happened, 8 a cell
};

class mouse_driver {
public:
    explicit mouse_driver(machine& pc) : pc_(pc) {}

    // True when a pointing device answers; it then reports to the driver,
    // and the pointer is hidden with nothing counted.
    bool reset();
    void show();
    void hide();
    void move_to(int row, int col);
    // Only the left button (0) is followed; other buttons report nothing.
    mouse_status release_status(int button);
    // kind 0: software cursor with screen mask a and cursor mask b
    // (attribute << 8 | character); kind 1: hardware cursor.
    void text_cursor(int kind, std::uint16_t a, std::uint16_t b);

    bool shown() const { return installed_ && count_ == 0; }

private:
    void take_reports();
    void draw();

    machine& pc_;
    bool installed_ = false;
    int count_ = -1;
    int row_ = 0, col_ = 0;
    bool left_down_ = false;
    int releases_ = 0;
    int release_row_ = 0, release_col_ = 0;
    bool placed_ = false;  // a report (or move_to) has said where the pointer is
    bool software_ = true;
    pointer_masks masks_{};
};

}  // namespace mivo
