// Writing lines to a file: each line's bytes as stored, and its own end
// (LF, CR LF, or none for a last line that had none).
//
// A save never damages the old file: the text goes to a temporary file in the
// same directory, reaches the disk, takes over the old file's permissions and
// is renamed over it. Names that a rename would break (other hard links, a
// FIFO or device, a directory we may not write in) are written in place; a
// symbolic link is followed and its target replaced.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "core/messages.h"
#include "file/output.h"

namespace mivo {

struct file_context;
struct edit_buffer;

// Writes lines first..last of b to the file `name`. Shows messages 3, then 22 when every byte reached the disk, or
// 18 (cannot create or open) or 19 (a write, flush, close or rename failed;
// the old file is then as it was). Returns 1 on 22.
int save_file(const file_context& files, const std::string& name, const edit_buffer& b, std::int32_t first,
              std::int32_t last);
// The same, where a file that does not exist yet gets the permission bits
// `new_file_mode` (a recovery file, which must stay private) rather than
// those the umask gives.
int save_file(const file_context& files, const std::string& name, const edit_buffer& b, std::int32_t first,
              std::int32_t last, mode_t new_file_mode);
// Writes `bytes` to the file `name` as save_file writes text, the old file
// kept as it was unless every byte reached the disk. Shows message 3 once
// the file is open; returns file_saved, error_opening_file or disk_full and
// shows nothing more.
msg save_bytes(const file_context& files, const std::string& name, std::string_view bytes);

}  // namespace mivo
