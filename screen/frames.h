// Pop-up frames: six fixed rectangles sharing one save area. Opening a frame
// copies the cells under it away, blanks it and draws a double border; closing
// it copies them back, so the screen returns without a redraw. Only one frame
// is open at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace mivo {

struct editor;

struct popup_frame {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::uint8_t hline_char = 205, vline_char = 186;
    std::vector<cell>* save_area = nullptr;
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

// Takes the save area (rows x 80 cells) and sets the six frames; false when
// the memory for the save area cannot be had.
bool init_frames(editor& ed);
// The save area follows the screen's height (frame_full covers every row).
bool resize_frames(editor& ed);
void set_frame(editor& ed, int index, int top, int left, int bottom, int right,
               std::uint8_t vline_char, std::uint8_t hline_char, std::uint8_t attr);
void save_screen(editor& ed, int index);
void restore_screen(editor& ed, int index);
void save_rect(editor& ed, int top, int bottom, int left, int right, std::uint8_t attr,
               std::vector<cell>& area);
void restore_rect(editor& ed, int top, int bottom, int left, int right,
                  const std::vector<cell>& area);
void draw_border(editor& ed, int index);
void frame_put_char(editor& ed, int index, int row, int col, std::uint8_t ch, std::uint8_t attr);
void frame_put_text(editor& ed, int index, int row, int col, const char* text, std::uint8_t attr);
void show_banner(editor& ed);

}  // namespace mivo
