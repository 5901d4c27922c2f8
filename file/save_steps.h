// What the ways a save goes share (file/save.cpp replaces a file by a
// rename, file/save_in_place.cpp writes over it): the job, and the steps
// both take.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/messages.h"
#include "platform/file_io.h"

namespace mivo {

struct console;

// What a save writes: the bytes through `write`, `size` of them in all, with
// the file calls of `io`. A save that could not put the old text back leaves
// the name of the copy that holds it in kept_copy.
struct save_job {
    console& con;  // shows the message of a save under way
    file_io& io;
    std::function<bool(int fd)> write;
    std::uint64_t size;
    mode_t new_file_mode;  // for a file that does not exist yet
    std::string kept_copy;
};

inline constexpr msg message_saving = msg::saving_file, message_open_failed = msg::error_opening_file,
                     message_write_failed = msg::disk_full, message_saved = msg::file_saved;

// Flushes a directory's entries (a rename, a new file) to the disk; false
// when that failed.
bool sync_directory(file_io& io, const std::string& dir);

// Writes the job over the file `path` itself: for names a rename would
// break (other hard links, a FIFO or device, a directory we may not write
// in). The message the save ends with.
msg write_in_place(save_job& job, const std::string& path);

}  // namespace mivo
