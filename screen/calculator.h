// The programmer's calculator: Alt-C opens a movable window that shows one
// number in binary, hexadecimal and decimal at once, takes digits in one of
// the three bases and does the arithmetic, bitwise and shift operations.
// Everything in calculator_state (screen/popup_state.h) outlives the window,
// a half-finished calculation included; the window's position is the corners
// of frame_calc.
#pragma once

namespace mivo {

struct console;
struct frame_set;
struct calculator_state;

// Division and remainder take only operands above this.
inline constexpr double calc_smallest_divisor = 0.00001;

// Opens the window and runs the calculator until Esc.
void run_calculator(console& con, frame_set& frames, calculator_state& calc);

}  // namespace mivo
