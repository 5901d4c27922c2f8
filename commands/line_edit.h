// The line operations every typing and deletion command is made of: store a
// character at the cursor's line (inserting or overwriting by insert_mode),
// remove one (or join with the next line), break the cursor's line in two,
// and redraw the cursor's line. They work on the current buffer and carry
// the user-facing rules (insert mode switched on at a line's end, message 7);
// the text itself changes through text/change.h.
//
// The memory budget counts line rooms in steps of 8 bytes:
//   insertion into a full room    capacity + 8
//   after deleting a character    down to rounded_room(L) when smaller
//   a join of L1 and L2           rounded_room(L1 + L2)
//   the second half of a split    the room made for its text
// (L counts the line end; text/line_table.h has the rounding).
#pragma once

#include <cstdint>
#include <string_view>

#include "text/units.h"

namespace mivo {

struct editor;

// Stores ch at index of line no (the cursor's line), inserting or
// overwriting by insert_mode; at the end of a line it always inserts,
// switching insert mode on. Returns 1 when stored, 0 when refused for
// memory (message 7). The buffer counts as modified either way.
int line_store_char(editor& ed, std::int32_t no, text_index index, int ch);
// The same for the bytes of one character (several in UTF-8, overwriting a
// whole character).
int line_store_text(editor& ed, std::int32_t no, text_index index, std::string_view bytes);
// Removes the character at index of line no (the cursor's line; in UTF-8
// all of its bytes), or joins the next line onto it when index is the
// line's end.
void delete_char(editor& ed, std::int32_t no, text_index index);
// Breaks the cursor's line at cur_index; the second half becomes a new line
// after it. Returns 1, or 0 for no memory. In overwrite mode inside a line
// nothing is broken (and 1 is returned).
int split_line(editor& ed);
// Redraws the cursor's screen row from the cursor's line.
void draw_cur_line(editor& ed);

}  // namespace mivo
