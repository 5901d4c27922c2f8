// The undelete stack of a buffer: deleted line nodes themselves, oldest in
// slot 0, at most 149 of them (the 150th slot stays free).
//
//   undel_stack: [oldest] [ ... ] [newest] [null ...]
//                 slot 0          undel_count - 1
//
// A full stack releases its oldest line to take a new one. Undelete takes the
// newest line and links it back above the cursor's line, wherever that is:
// lines deleted one after another at one place come back in their order.
#pragma once

namespace mivo {

struct editor;
struct text_line;

// Stacks a node already taken out of the current buffer's chain.
void undel_push(editor& ed, text_line* line);
// Puts the newest stacked line back above the cursor's line, which it
// becomes; message 59 when nothing is stacked.
void undelete(editor& ed);

void undelete_command(editor& ed);  // Alt-U

}  // namespace mivo
