// What a buffer knows of its file, kept with the buffer (it owns the record
// as its attachment, text/buffer.h) but none of the store's business: the
// name the user gave, the path it meant, the file as last read or written,
// and how the reading went.
#pragma once

#include <string>

#include "file/file_stamp.h"
#include "text/buffer.h"

namespace mivo {

struct file_record final : buffer_attachment {
    // The name as the user gave it, shown on the status row and in the buffer
    // list; "NEWFILE" for a buffer without a file.
    std::string name = unnamed_buffer;
    // The file that name meant when it was given, as an absolute path: every
    // load and save of the buffer's own file goes there, wherever the current
    // directory has moved since (F3 walks the directories).
    std::string path;
    file_stamp disk;  // the file as last read or written
    // Loading changed the text: a Ctrl-Z ended code page 437 data before the
    // file's last byte. Saving asks first.
    bool lossy = false;
    // The file exists but could not be read: the buffer does not hold it, and
    // saving over it asks first.
    bool unread = false;
    // The load stopped short of the file's end: saving would cut it short.
    bool truncated = false;
};

// The buffer's record (made on first use).
file_record& file_of(edit_buffer& b);
// The record, or one of an unnamed buffer that knows nothing when it has none.
const file_record& file_of(const edit_buffer& b);
// Names the buffer's file: the name as given, the path from the current directory.
void set_file_name(edit_buffer& b, const std::string& name);
bool is_unnamed(const edit_buffer& b);

// A new buffer of one empty line (its end `new_end`) for the file `name`,
// put in the list after `after` (at its end when null); null, and nothing
// changed, when the budget cannot cover it.
edit_buffer* add_file_buffer(text_store& store, const std::string& name, edit_buffer* after, line_end new_end);

}  // namespace mivo
