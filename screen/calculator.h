// The programmer's calculator: Alt-C opens a movable window that shows one
// number in binary, hexadecimal and decimal at once, takes digits in one of
// the three bases and does the arithmetic, bitwise and shift operations.
// Everything in calculator_state outlives the window, a half-finished
// calculation included; the window's position is the corners of frame_calc.
//
//   calc_operands[0]  first operand, and where every result goes
//   calc_operands[1]  second operand, typed after an operator key
//   calc_entry        the digits typed for operand calc_index (never shown)
#pragma once

#include <array>
#include <string>

namespace mivo {

struct editor;

enum calc_entry_mode : int { entry_decimal = 0, entry_hex = 1, entry_binary = 2 };

struct calculator_state {
    std::array<double, 2> calc_operands{0.0, 0.0};
    int calc_index = 0;
    std::string calc_entry;
    int entry_mode = entry_decimal;
    int pending_op = 0;  // one of % * + - / N O X, or 0
    double calc_result = 0.0;
};

// Values outside this range are shown as an overflow and reset the calculator.
inline constexpr double calc_limit = 2147483647.0;
// Division and remainder take only operands above this.
inline constexpr double calc_smallest_divisor = 0.00001;

void run_calculator(editor& ed);

// ---- the window (calculator_window.cpp) ----
// Opens frame_calc at its corners and draws everything but the values and the
// entry-mode marker.
void draw_calculator(editor& ed);
void draw_calculator_help(editor& ed);
// Shows a value on the three value rows; out of range, shows the overflow
// text, resets the calculation and returns false.
bool show_calc_value(editor& ed, double value);
void show_entry_mode(editor& ed);

}  // namespace mivo
