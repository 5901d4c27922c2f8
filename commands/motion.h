// Cursor movement: by character, word, line, page, to either end of the
// buffer, to a numbered line, and back along the position history. Nothing
// here changes the text.
//
// Every move keeps the current buffer's cursor fields in step:
//   cur_line / cur_line_no        which line, and its number
//   top_line / cursor_row         the view: cur_line is cursor_row lines below top_line
//   cur_index                     where in the line
//   cursor_col / hscroll          set through place_column or fit_cursor_column
// The window's text rows come from the current edit_window record, so the
// same code serves one window or either half of a split screen.
#pragma once

#include <cstdint>

namespace mivo {

struct editor;
struct edit_buffer;
struct text_line;

// ---- one line up or down, scrolling the view at the window's edges ----
// The caller has checked that the line exists.
void step_to_previous_line(editor& ed);
void step_to_next_line(editor& ed);
// The cursor stands on (or, after a window shrank, below) the last text row.
bool on_last_text_row(editor& ed);

// ---- moves (the key commands below add the loop's work around them) ----
void cursor_up(editor& ed);
void cursor_down(editor& ed);
void cursor_left(editor& ed);
void cursor_right(editor& ed);
void line_start(editor& ed);  // Home
void line_end(editor& ed);
void word_left(editor& ed);
void word_right(editor& ed);
void buffer_start(editor& ed);
void buffer_end(editor& ed);
void page_up(editor& ed, int lines);
void page_down(editor& ed, int lines);

// ---- position history and numbered lines ----
void push_position(editor& ed);
// The view puts the cursor's line in the middle of the window or, near the
// start of the buffer, as far down as there are lines above it.
void centre_cursor_line(editor& ed);
// Line n becomes the cursor line, in the middle of the window, at column 0;
// a number below 1 or beyond the last line gives the last line.
void go_to_line(editor& ed, std::int32_t n);

// ---- the commands bound to keys ----
void up_command(editor& ed);
void down_command(editor& ed);
void ctrl_home_command(editor& ed);
void ctrl_end_command(editor& ed);
void word_right_command(editor& ed);
void page_up_command(editor& ed);
void page_down_command(editor& ed);
void half_page_up_command(editor& ed);
void half_page_down_command(editor& ed);
void go_to_line_command(editor& ed);  // Alt-G
void pop_position_command(editor& ed);  // Ctrl-G

}  // namespace mivo
