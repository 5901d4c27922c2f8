// Reading a file into a buffer. Every byte of the file comes in as it is:
// a LF ends a line (a CR right before it makes that line's end CR LF), any
// other byte (a NUL, a bare CR) is text, a line may be of any length, and a
// last line without a LF stays without one; in code page 437 text only, a
// Ctrl-Z ends the data, as on the PC (writing is file/save.h's).
#pragma once

#include <cstdint>
#include <string>

namespace mivo {

struct file_context;
struct edit_buffer;

// What a load did to its buffer.
struct load_result {
    int taken = 0;  // 1 when the buffer took the file, 0 when it is unchanged
    // The number of the first line put in before `before` in a buffer that
    // held text already (0 when the file became the whole text, or nothing
    // came): a cursor that stood on `before` belongs there now
    // (take_cursor_place).
    std::int32_t first_put = 0;
};

// Reads the file `name` into `buffer` before line number `before` (the
// buffer's whole text when it is still pristine). taken is 1 when the buffer took the
// file, 0 when it is unchanged. io_msg is file_loaded (lossy_load or
// recovery_newer for the buffer's own file), file_truncated, no_memory,
// file_not_found for a missing name, or file_unreadable for one that is not
// a regular file or cannot be read. With own_file the file is the buffer's
// own: its record (file/file_record.h) follows the reading.
//
// An empty file (or, in code page 437, one whose first byte is a Ctrl-Z)
// has no lines: a pristine buffer keeps its one empty line, now without an
// end, and takes it as the file's text (taken 1), so saving it writes
// nothing; any other buffer is left as it was (taken 0); io_msg file_loaded
// both ways.
load_result load_file(const file_context& files, edit_buffer& buffer, const std::string& name,
                      std::int32_t before, bool own_file);
// The text that arrives on fd (standard input, a pipe), read to its end as a
// file is read, becomes the pristine buffer's text; the buffer keeps its name
// and knows no file on disk. io_msg as for load_file (a stream that cannot
// be read is file_unreadable).
load_result load_stream(const file_context& files, edit_buffer& buffer, int fd);

}  // namespace mivo
