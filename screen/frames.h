// Opening and closing the pop-up frames (screen/popup_state.h holds them),
// writing inside an open one, and the start-up banner. A frame's inside is
// addressed from its top left inner cell: row -1 is its top border.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"
#include "screen/popup_state.h"

namespace mivo {

struct console;

// Takes the save area (rows x cols cells) and sets the six frames; false when
// the memory for the save area cannot be had.
bool init_frames(console& con, frame_set& frames);
// The save area follows the screen's size (frame_full covers every cell).
bool resize_frames(console& con, frame_set& frames);
void set_frame(frame_set& frames, int index, int top, int left, int bottom, int right,
               std::uint8_t vline_char, std::uint8_t hline_char, std::uint8_t attr);
void save_screen(console& con, frame_set& frames, int index);
void restore_screen(console& con, const frame_set& frames, int index);
void save_rect(console& con, int top, int bottom, int left, int right, std::uint8_t attr,
               std::vector<cell>& area);
void restore_rect(console& con, int top, int bottom, int left, int right,
                  const std::vector<cell>& area);
void draw_border(console& con, const frame_set& frames, int index);
void frame_put_char(console& con, const frame_set& frames, int index, int row, int col,
                    std::uint8_t ch, std::uint8_t attr);
void frame_put_text(console& con, const frame_set& frames, int index, int row, int col,
                    const char* text, std::uint8_t attr);
void show_banner(console& con, frame_set& frames);

}  // namespace mivo
