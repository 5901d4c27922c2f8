// The ASCII table: Alt-T opens a window listing all 256 codes with their
// decimal and hexadecimal values and glyphs, in nine pages; the first two name
// the control characters. The page shown (editor::ascii_page) and the
// window's columns (frame_ascii) outlive the window.
//
//   page   0   1   2   3   4    5    6    7    8
//   start  0  16  32  64  96  128  160  192  224
//   pages 0 and 1 list 16 codes, one a row; the others 32, in two columns
#pragma once

namespace mivo {

struct editor;

inline constexpr int ascii_page_count = 9;
int ascii_page_start(int page);

void show_ascii_table(editor& ed);
// Draws the page beginning at code `start` into the open frame.
void draw_ascii_page(editor& ed, int start);

}  // namespace mivo
