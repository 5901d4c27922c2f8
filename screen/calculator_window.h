// The calculator's window (frame_calc) while it is open: its labels and
// keypad, its help page, the three value rows and the entry-mode marker.
//
//   row 1  B  the value in binary          marker column 34: the entry
//   row 2  H  the value in hexadecimal     mode's row shows a triangle
//   row 3  D  the value in decimal
//   rows 5..11  the keypad and the hints
#pragma once

namespace mivo {

struct console;
struct frame_set;
struct calculator_state;

// Values outside this range are shown as an overflow and reset the calculator.
inline constexpr double calc_limit = 2147483647.0;

// What the open calculator works on: the console it draws on, the frames
// (frame_calc is its window) and the calculation it shows.
struct calculator_window {
    console& con;
    frame_set& frames;
    calculator_state& calc;
};

// Opens frame_calc at its corners and draws everything but the values and the
// entry-mode marker.
void draw_calculator(calculator_window& w);
void draw_calculator_help(calculator_window& w);
// Shows a value on the three value rows; out of range, shows the overflow
// text, resets the calculation and returns false.
bool show_calc_value(calculator_window& w, double value);
void show_entry_mode(calculator_window& w);

}  // namespace mivo
