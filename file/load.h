// Reading a file into a buffer. On disk a file is text in the PC's text mode:
//   reading  every CR is dropped, a Ctrl-Z ends the data, LF ends a line;
//            lines come in pieces of at most 511 characters (a longer line
//            becomes several), a NUL ends its piece's text, and every stored
//            line ends with a newline (added where the file had none)
// (writing is file/save.h's).
#pragma once

#include <string>

namespace mivo {

struct editor;
struct edit_buffer;
struct text_line;

// Reads the file `name` into `buffer` before the line `before` (the buffer's
// whole text when it is still pristine). Returns 1 when the buffer took the
// file, 0 when it is unchanged; io_msg is no_memory, file_not_found, file_loaded or file_truncated. With
// adopt_line_ends the buffer's line-end style becomes the file's.
//
// An empty file (or one whose first byte is a Ctrl-Z) has no lines: a
// pristine buffer keeps its one empty line and takes it as the file's text
// (result 1), any other buffer is left as it was (result 0); io_msg file_loaded both
// ways. A name that is not a regular file, or cannot be read, is 16.
int load_file(editor& ed, edit_buffer& buffer, const std::string& name, text_line* before,
              bool adopt_line_ends);
// Start-up: the current buffer's own file, as its whole text.
void load_file(editor& ed);

}  // namespace mivo
