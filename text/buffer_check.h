// The rules every command leaves a buffer in, checked from the outside: the
// test harness asks after every key it hands over.
#pragma once

#include <string>

namespace mivo {

struct edit_buffer;

// The first broken rule of the buffer as a sentence, or empty when it keeps
// them all: its chunks and counts (text/line_table.h), every line within its
// block or room, an end on every line but the last, the stacks within their
// limits, and every registered mark (text/buffer.h) on a line of the buffer
// with an index inside the line where it keeps one.
std::string buffer_fault(const edit_buffer& b);

}  // namespace mivo
