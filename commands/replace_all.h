// Replacing every match at once.
//
// Keys: Ctrl-R  asks for the search text and its replacement (the prompts of
//               F5, each offering its last answer, Esc cancelling either),
//               then replaces every match in the buffer, first line to last.
//
// Matches are taken left to right as the search finds them, in the case mode
// of the moment; the scan goes on after each replacement, so a replacement
// is never matched again (strm -> my_strm replaces each strm once). The run
// is one undo step. The message row then tells how many were made, or says
// " Not Found" when there was nothing to replace.
// A key pressed during the run stops it (the key is used up): what was made
// stays, and the message says so. Memory running out stops it with message
// 7; each line is replaced whole or not at all. The cursor ends on the last
// replacement.
#pragma once

namespace mivo {

struct editor;

void replace_all_command(editor& ed);  // Ctrl-R

}  // namespace mivo
