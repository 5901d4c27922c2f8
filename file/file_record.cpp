/*
 * Hangs a record of its file on each text buffer as the buffer's attachment; writers reach it
 * through file_of, which makes the record when it is missing.
 */
#include "file/file_record.h"

#include <memory>

#include "platform/directory.h"

namespace mivo {

file_record& file_of(edit_buffer& b) {
    if (!b.attachment) b.attachment = std::make_unique<file_record>();
    // The cast is unchecked, so whatever a buffer carries as its attachment must be a file_record.
    return static_cast<file_record&>(*b.attachment);
}

const file_record& file_of(const edit_buffer& b) {
    static const file_record nothing_known;
    return b.attachment ? static_cast<const file_record&>(*b.attachment) : nothing_known;
}

void set_file_name(edit_buffer& b, const std::string& name) {
    file_record& file = file_of(b);
    file.name = name;
    file.path = absolute_path(name);
}

bool is_unnamed(const edit_buffer& b) { return file_of(b).name == unnamed_buffer; }

edit_buffer* add_file_buffer(text_store& store, const std::string& name, edit_buffer* after, line_end new_end) {
    edit_buffer* b = add_buffer(store, after, new_end);
    if (b) set_file_name(*b, name);
    return b;
}

}  // namespace mivo
