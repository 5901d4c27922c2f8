// Cursor movement by character, word and line: Up, Down, Left, Right, Home,
// End, Ctrl-Left and Ctrl-Right. Nothing here changes the text. Pages and
// the buffer's ends are commands/page_motion.h's, numbered lines and the
// position history commands/positions.h's.
//
// Every move keeps the current window's view in step (text/view.h):
//   cur_line / cur_line_no        which line, and its number
//   top_line / cursor_row         cur_line is cursor_row lines below top_line
//   cur_index                     where in the line
//   cursor_col / hscroll          set through place_column or fit_cursor_column
// The window's text rows come from the current window, so the same code
// serves one window or either half of a split screen.
#pragma once

namespace mivo {

struct editor;

// ---- one line up or down, scrolling the view at the window's edges ----
// The caller has checked that the line exists.
void step_to_previous_line(editor& ed);
void step_to_next_line(editor& ed);
// The cursor stands on (or, after a window shrank, below) the last text row.
bool on_last_text_row(editor& ed);

// ---- moves ----
void cursor_up(editor& ed);
void cursor_down(editor& ed);
void cursor_left(editor& ed);   // Left
void cursor_right(editor& ed);  // Right
void cursor_to_line_start(editor& ed);  // Home
void cursor_to_line_end(editor& ed);    // End
void word_left(editor& ed);     // Ctrl-Left
void word_right(editor& ed);

// ---- the commands bound to keys, with the loop's work around the moves ----
void line_up(editor& ed);             // Up: the line left is remembered first
void line_down(editor& ed);           // Down
void word_right_command(editor& ed);  // Ctrl-Right

}  // namespace mivo
