// Deleting more than a character: the cursor's line, the word under the
// cursor, the rest of the line, its start up to the cursor, and the Alt-D
// menu that offers all four. Deleted lines go onto the buffer's undelete
// stack (commands/undelete.h); the character deletions do not.
#pragma once

namespace mivo {

struct editor;

// Removes the cursor's line from the buffer and stacks it;
// the line below takes the cursor's place (the one above for the last line).
// The buffer's only line is replaced by an empty one instead, and is lost;
// when not even that empty line can be had, the program ends.
void delete_line(editor& ed);
void delete_word(editor& ed);      // Alt-W
void delete_to_end(editor& ed);    // Alt-E
void delete_to_start(editor& ed);  // Ctrl-E
void delete_menu(editor& ed);      // Alt-D

void delete_line_command(editor& ed);  // Alt-L

}  // namespace mivo
