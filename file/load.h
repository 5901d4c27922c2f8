// Reading a file into a buffer. On disk a file is text in the PC's text mode:
//   reading  every CR is dropped, a Ctrl-Z ends the data, LF ends a line;
//            lines come in pieces of at most 511 characters (a longer line
//            becomes several), a NUL ends its piece's text, and every stored
//            line ends with a newline (added where the file had none)
// (writing is file/save.h's).
#pragma once

#include <string>

namespace mivo {

struct file_context;
struct edit_buffer;
struct text_line;

// What a load did to its buffer.
struct load_result {
    int taken = 0;  // 1 when the buffer took the file, 0 when it is unchanged
    // The first line put in before `before` in a buffer that held text
    // already (null when the file became the whole text, or nothing came):
    // a cursor that stood on `before` belongs there now (take_cursor_place).
    text_line* first_put = nullptr;
};

// Reads the file `name` into `buffer` before the line `before` (the buffer's
// whole text when it is still pristine). taken is 1 when the buffer took the
// file, 0 when it is unchanged. io_msg is file_loaded (lossy_load or
// recovery_newer for the buffer's own file), file_truncated, no_memory,
// file_not_found for a missing name, or file_unreadable for one that is not
// a regular file or cannot be read. With adopt_line_ends the file is the
// buffer's own: its line-end style becomes the file's.
//
// An empty file (or one whose first byte is a Ctrl-Z) has no lines: a
// pristine buffer keeps its one empty line and takes it as the file's text
// (taken 1), any other buffer is left as it was (taken 0); io_msg file_loaded
// both ways.
load_result load_file(const file_context& files, edit_buffer& buffer, const std::string& name,
                      text_line* before, bool adopt_line_ends);
// The text that arrives on fd (standard input, a pipe), read to its end as a
// file is read, becomes the pristine buffer's text; the buffer keeps its name
// and knows no file on disk. io_msg as for load_file (a stream that cannot
// be read is file_unreadable).
load_result load_stream(const file_context& files, edit_buffer& buffer, int fd);

}  // namespace mivo
