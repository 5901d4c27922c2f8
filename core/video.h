// Direct video output: whole rows from strings (with tab expansion and a
// horizontal skip), single cells, the hardware cursor and its shapes. Every
// write goes into video memory; the machine shows it when the editor waits.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace mivo {

struct console;

// The attribute set, chosen once by video_init for the video mode.
struct video_attributes {
    std::uint8_t attr_text, attr_highlight, attr_block, attr_message, attr_status, attr_popup,
        attr_select, attr_accent, attr_label, attr_calc_value, attr_calc_hex;
};
video_attributes attributes_for_mode(int mode);

// Checks the video mode, picks attributes and cursor shapes, sets insert mode.
// Returns false (after printing the refusal) when the display is no 80-column
// text screen; the caller then ends the program.
bool video_init(console& con);
void clear_screen(console& con);
void set_cursor(console& con, int row, int col);
void hide_cursor(console& con);
void set_cursor_shape(console& con, cursor_shape shape);
// Writes exactly a row's width of cells (geometry.cols) from a NUL-terminated
// string, from (row, col) on: `skip`
// display cells of the expanded text are left out, the text is drawn in
// `attr`, the padding after it in `fill_attr`.
void put_string(console& con, int row, int col, int skip, const char* text, std::uint8_t attr,
                std::uint8_t fill_attr);
// One cell at the linear address row * geometry.cols + col; past the last
// cell: ignored.
void put_char(console& con, int row, int col, std::uint8_t ch, std::uint8_t attr);
// The same for a whole cell (one that may carry a Unicode character).
void put_cell(console& con, int row, int col, cell look);
cell get_cell(console& con, int row, int col);

}  // namespace mivo
