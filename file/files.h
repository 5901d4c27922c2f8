// Loading, saving and printing files, and the commands built on them.
//
// On disk a file is text in the PC's text mode:
//   reading  every CR is dropped, a Ctrl-Z ends the data, LF ends a line;
//            lines come in pieces of at most 511 characters (a longer line
//            becomes several), a NUL ends its piece's text, and every stored
//            line ends with a newline (added where the file had none)
//   writing  each line's text as stored, every newline as CR LF -- or as a
//            bare LF for a buffer whose file had only bare LF line ends
//
// A save never damages the old file: the text goes to a temporary file in the
// same directory, reaches the disk, takes over the old file's permissions and
// is renamed over it. Names that a rename would break (other hard links, a
// FIFO or device, a directory we may not write in) are written in place; a
// symbolic link is followed and its target replaced.
#pragma once

#include <string>
#include <string_view>

#include "core/messages.h"

#include "text/buffer.h"

namespace mivo {

struct editor;

enum class line_ends { crlf, lf };

inline line_ends line_ends_of(const edit_buffer& buffer) {
    return buffer.lf_only ? line_ends::lf : line_ends::crlf;
}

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
// The text that arrives on fd (standard input, a pipe), read to its end as a
// file is read, becomes the pristine buffer's text; the buffer keeps its name
// and knows no file on disk. Returns 1 when it took text; io_msg as for
// load_file (a stream that cannot be read is 71).
int load_stream(editor& ed, edit_buffer& buffer, int fd);

// Writes the lines first..last (stopping early at the end of the chain) to the
// file `name`. Shows messages 3, then 22 when every byte reached the disk, or
// 18 (cannot create or open) or 19 (a write, flush, close or rename failed;
// the old file is then as it was). Returns 1 on 22.
int save_file(editor& ed, const std::string& name, text_line* first, text_line* last,
              line_ends ends);
// Writes `bytes` to the file `name` as save_file writes text, the old file
// kept as it was unless every byte reached the disk. Shows message 3 once
// the file is open; returns file_saved, error_opening_file or disk_full and
// shows nothing more.
msg save_bytes(editor& ed, const std::string& name, std::string_view bytes);
// The same text to the printer: the standard input of `/bin/sh -c
// "$MIVO_PRINTER"` (lpr when unset). 18 when it cannot be started, 19 when
// writing fails or the command reports failure.
int print_lines(editor& ed, text_line* first, text_line* last, line_ends ends);

// Before writing to a name that is not the buffer's own file (the first save
// of a NEWFILE, a block): when a file exists there, asks message 71. True to
// go on.
bool may_write_to_new_name(editor& ed, const std::string& name);

// ---- commands ----
void save_and_close(editor& ed);  // F2
void save_and_keep(editor& ed);   // Alt-F2
void print_buffer(editor& ed);    // Alt-P
// What F3 and Shift-F3 do with the name the picker chose (an empty name or
// one starting with byte 1: nothing was chosen).
void load_chosen_file(editor& ed, const std::string& name);
void insert_chosen_file(editor& ed, const std::string& name);

}  // namespace mivo
