// The marks of a line the screen cuts: a line that goes on past the right
// edge shows » in the row's last cell, one scrolled past the left edge « in
// its first, both in the stray attribute, over what the row shows there.
// The PC's screen (MIVO_SCREEN=PC) shows neither.
//
//   «ng line that is wider than the window and goes on past its right e»
//    ^ text left of display column hscroll             text from here on ^
#pragma once

#include <cstdint>
#include <string_view>

#include "view/columns.h"

namespace mivo {

struct text_screen;

inline constexpr std::uint8_t cut_left_glyph = 0xAE;   // «
inline constexpr std::uint8_t cut_right_glyph = 0xAF;  // »

// After `line` was drawn into `row` from `start` (its drawing start for
// display column hscroll), in `attr`.
void mark_cut_ends(text_screen& screen, int row, const column_rules& rules, std::string_view line,
                   column_point start, display_col hscroll, std::uint8_t attr);

}  // namespace mivo
