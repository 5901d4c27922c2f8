// The three failures the editor cannot go on from (no 80-column text mode, no
// memory for the frames' save area, no memory for the empty line that
// replaces a buffer's only deleted line) end it from wherever they happen.
#pragma once

namespace mivo {

struct console;

// Ends the program from deep inside a command when it cannot go on: the
// terminal is given back, the text is printed, and the exit status is 0.
[[noreturn]] void fatal_exit(console& con, const char* text);

}  // namespace mivo
