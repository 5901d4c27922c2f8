// Moves by pages and to either end of the buffer: PgUp, PgDn, Ctrl-PgUp and
// Ctrl-PgDn (half a page), Ctrl-Home and Ctrl-End. Page sizes follow the
// current window's rows; the jumps to the ends remember the line left in the
// position history (commands/positions.h).
#pragma once

namespace mivo {

struct editor;

void buffer_start(editor& ed);
void buffer_end(editor& ed);
void page_up(editor& ed, int lines);
void page_down(editor& ed, int lines);

void page_up_command(editor& ed);         // PgUp
void page_down_command(editor& ed);       // PgDn
void half_page_up_command(editor& ed);    // Ctrl-PgUp
void half_page_down_command(editor& ed);  // Ctrl-PgDn
void jump_to_buffer_start(editor& ed);    // Ctrl-Home
void jump_to_buffer_end(editor& ed);      // Ctrl-End

}  // namespace mivo
