// Puts known text into the current buffer without going through files or
// typing, for tests of drawing and of commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor.h"

namespace mivo::testing {

// Replaces the current buffer's lines with these (each ending as the
// buffer's new lines do) and puts the cursor on the first character of the
// first line. The buffer holds them as if loaded: nothing unsaved, no history.
void fill_buffer(editor& ed, const std::vector<std::string>& lines);
// Window n shows b on the screen's rows top_row..bottom_row, its cursor on
// line number `line` (0: the buffer's first line) at `index`, `row` rows
// below the window's first text row.
void set_window(editor& ed, int n, edit_buffer* b, std::int32_t line, int top_row, int index, int bottom_row,
                int row);
// The current buffer's lines, each without its end.
std::vector<std::string> buffer_lines(const editor& ed);
// The lines of text register n, each without its end.
std::vector<std::string> register_lines(const editor& ed, int n);

}  // namespace mivo::testing
