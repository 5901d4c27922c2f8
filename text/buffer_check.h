// The rules every command leaves a buffer in, checked from the outside: the
// test harness asks after every key it hands over.
#pragma once

#include <string>

namespace mivo {

struct editor;
struct edit_buffer;

// The first broken rule of the buffer as a sentence, or empty when it keeps
// them all: one unbroken chain with its counts, the cursor inside its line
// and on a text row of the window, the view's first line in the chain, the
// stacks within their limits, every line's text ending in its newline within
// its room.
std::string buffer_fault(const editor& ed, const edit_buffer& b, int window_rows);

}  // namespace mivo
