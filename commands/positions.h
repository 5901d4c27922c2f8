// Numbered lines and the position history: Alt-G goes to a line by its
// number, Ctrl-G back to the line last remembered (line numbers, oldest
// first, pushed by the line moves and jumps).
#pragma once

#include <cstdint>

namespace mivo {

struct editor;

void push_position(editor& ed);
// The view puts the cursor's line in the middle of the window or, near the
// start of the buffer, as far down as there are lines above it.
void centre_cursor_line(editor& ed);
// Line n becomes the cursor line, in the middle of the window, at column 0;
// a number below 1 or beyond the last line gives the last line.
void go_to_line(editor& ed, std::int32_t n);

void go_to_line_command(editor& ed);    // Alt-G
void pop_position_command(editor& ed);  // Ctrl-G

}  // namespace mivo
