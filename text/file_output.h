// The bytes a run of lines becomes on disk, written to an open descriptor.
// Shared by saving and printing, so that both send exactly the same text.
#pragma once

#include <cstdint>

#include "text/files.h"

namespace mivo {

// Writes the lines first..last (stopping early at the end of the chain), each
// newline as CR LF or LF. False, with errno set, when a write failed.
bool write_lines(int fd, const text_line* first, const text_line* last, line_ends ends);
// How many bytes write_lines would write.
std::uint64_t encoded_size(const text_line* first, const text_line* last, line_ends ends);

}  // namespace mivo
