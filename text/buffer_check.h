// The rules every command leaves a buffer in, checked from the outside: the
// test harness asks after every key it hands over.
#pragma once

#include <string>

namespace mivo {

struct edit_buffer;

// The first broken rule of the buffer as a sentence, or empty when it keeps
// them all: one unbroken chain with its counts, every line's text ending in
// its newline within its room, the stacks within their limits, and every
// registered mark (text/buffer.h) on a line of the chain, with the line's
// number and an index inside the line where it keeps them.
std::string buffer_fault(const edit_buffer& b);

}  // namespace mivo
