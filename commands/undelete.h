// The undelete stack of a buffer: deleted lines themselves, oldest first, at
// most 149 of them (text/buffer.h's push_deleted):
//
//   stack: [oldest] [ ... ] [newest]
//
// A full stack lets its oldest line go to take a new one. Undelete takes the
// newest line and links it back above the cursor's line, wherever that is:
// lines deleted one after another at one place come back in their order.
#pragma once

namespace mivo {

struct editor;
class line_run;

// Stacks a line already taken out of the current buffer.
void undel_push(editor& ed, line_run&& line);
// Puts the newest stacked line back above the cursor's line, which it
// becomes; message 59 when nothing is stacked.
void undelete(editor& ed);

void undelete_command(editor& ed);  // Alt-U

}  // namespace mivo
