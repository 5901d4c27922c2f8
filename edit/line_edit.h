// The primitives through which every command changes the characters of a
// line: store one character, remove one (or join with the next line), split a
// line in two, link a node into the chain, and redraw the cursor's line.
//
// Line storage follows the text in steps of 8 bytes:
//   insertion into a full room    capacity + 8
//   after deleting a character    down to 8 * (L / 8 + 1) when smaller
//   a join of L1 and L2           8 * ((L1 + L2) / 8 + 1)
//   the second half of a split    capacity_for(its text)
// (L counts the newline). Growing a line moves only its text room, so the
// node itself, and every pointer to it, stays valid; a join frees the lower
// node and moves every reference to it onto the joined line.
#pragma once

#include <cstdint>

namespace mivo {

struct editor;
struct text_line;

// A line of this length (its newline included: 509 characters) is full: it
// is neither grown by insertion nor split.
inline constexpr int full_line_length = 510;

// Stores ch at index of line (the cursor's line), inserting or overwriting by
// insert_mode; at the end of a line it always inserts, switching insert mode
// on. Returns 1 when stored, 0 when refused (a full line, silently; no memory,
// with message 7). The buffer counts as modified either way.
int line_store_char(editor& ed, text_line* line, int index, int ch);
// Removes the character at index of line (the cursor's line), or joins the
// next line onto it when index is the end-of-line position.
void delete_char(editor& ed, text_line* line, int index);
// Breaks the cursor's line at cur_index; the second half becomes a new line
// after it. Returns 1, or 0 for a full line or no memory. In overwrite mode
// inside a line nothing is broken (and 1 is returned).
int split_line(editor& ed);
// Links a detached node directly before (before = 1) or after line.
void link_line(editor& ed, text_line* line, text_line* node, int before);
// Redraws the cursor's screen row from the cursor's line.
void draw_cur_line(editor& ed);
// Line `gone` (number gone_no) leaves the chain and `heir`, line heir_no once
// gone is out, takes over every reference to it: the cursor's and the view's
// line, the block marks, and the other window's cursor, which lands `offset`
// characters into heir (where a join put gone's text) and stays within it.
// Numbers of the lines below gone move up by one. Call it before gone is
// freed or stacked.
void move_references(editor& ed, text_line* gone, std::int32_t gone_no, text_line* heir,
                     std::int32_t heir_no, int offset);
// Keeps the line numbers the buffer remembers beside pointers (the block
// anchor's, the other window's when it shows this buffer) right when lines
// are added or removed: every such number above `no` moves by delta.
void shift_line_numbers_below(editor& ed, std::int32_t no, int delta);

}  // namespace mivo
