// The ASCII table: Alt-T opens a window listing all 256 codes with their
// decimal and hexadecimal values and glyphs, in nine pages; the first two name
// the control characters. The page shown (popup_state::ascii_page) and the
// window's columns (frame_ascii) outlive the window.
//
//   page   0   1   2   3   4    5    6    7    8
//   start  0  16  32  64  96  128  160  192  224
//   pages 0 and 1 list 16 codes, one a row; the others 32, in two columns
#pragma once

namespace mivo {

struct console;
struct frame_set;

inline constexpr int ascii_page_count = 9;
int ascii_page_start(int page);

// Opens the table on `page` and runs it until Esc; `page` follows Up and Down.
void show_ascii_table(console& con, frame_set& frames, int& page);
// Draws the page beginning at code `start` into the open frame.
void draw_ascii_page(console& con, const frame_set& frames, int start);

}  // namespace mivo
