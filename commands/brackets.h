// Alt-B: from a bracket to its partner, the bracket that closes or opens the
// same level, for program text.
//
//   ( ) [ ] { } < >    opening ones search forward, closing ones backward,
//                      as far as the buffer's end or start; nesting counts
//   "..." '...'        skipped; a quote toggles wherever it stands (also in
//                      a comment), and there is no escape character
//   /* ... */          skipped
//
// Every state starts cleared at the cursor, whatever surrounds it. The view
// follows the scan line by line as cursor movement scrolls, so the partner's
// line ends up visible with the least scrolling in either window.
#pragma once

namespace mivo {

struct editor;

// Moves the cursor to the partner of `bracket` (the character under the
// cursor). Any other character: nothing happens. No partner: message 58 and
// nothing moves.
void match_bracket(editor& ed, int bracket);
// The key's command: remembers the position, then matches the character
// under the cursor.
void match_bracket_command(editor& ed);

}  // namespace mivo
