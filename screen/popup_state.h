// What the pop-up frames and tools keep while the editor runs, from one
// opening to the next: the six frames and the save area they share, the
// calculator's calculation, where the help file is looked for, and the ASCII
// table's page. The editor derives from popup_state; each tool takes the
// console and its own part of it.
//
// Frames: six fixed rectangles sharing one save area. Opening a frame copies
// the cells under it away, blanks it and draws a double border; closing it
// copies them back, so the screen returns without a redraw. Only one frame is
// open at a time (screen/frames.h).
//
// The calculation (screen/calculator.h) outlives the window, a half-finished
// one included; the window's position is the corners of frame_calc.
//
//   calc_operands[0]  first operand, and where every result goes
//   calc_operands[1]  second operand, typed after an operator key
//   calc_entry        the digits typed for operand calc_index (never shown)
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/budget_block.h"
#include "platform/machine.h"

namespace mivo {

struct popup_frame {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::uint8_t hline_char = 205, vline_char = 186;
    std::uint8_t attr = 0x70;
};

enum frame_index : int {
    frame_banner = 0,
    frame_full = 1,
    frame_calc = 2,
    frame_ascii = 3,
    frame_spare = 4,
    frame_picker = 5,
};
inline constexpr int frame_count = 6;

struct frame_set {
    std::array<popup_frame, frame_count> frame{};
    std::vector<cell> save_area;  // rows x cols cells: frame_full covers the screen
    budget_block save_reserve;    // what the save area costs the budget

    popup_frame& operator[](int index) { return frame[index]; }
    const popup_frame& operator[](int index) const { return frame[index]; }
};

enum calc_entry_mode : int { entry_decimal = 0, entry_hex = 1, entry_binary = 2 };

struct calculator_state {
    std::array<double, 2> calc_operands{0.0, 0.0};
    int calc_index = 0;
    std::string calc_entry;
    int entry_mode = entry_decimal;
    int pending_op = 0;  // one of % * + - / N O X, or 0
    double calc_result = 0.0;
};

struct help_state {
    help_state();  // the installed places (screen/help.h)
    // Searched after the current directory and PATH.
    std::vector<std::string> help_dirs;
};

struct popup_state {
    frame_set frames;
    help_state help;
    calculator_state calc;
    int ascii_page = 0;
};

}  // namespace mivo
