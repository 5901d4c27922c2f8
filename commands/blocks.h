// Blocks of whole lines, marked with F7 on their first and last line in
// either order; the second F7 offers to copy the block into a text register,
// move it there, save it to a file or delete it. A block copied or moved into
// a register also goes to the system clipboard, where there is one.
//
//   idle --F7--> marking (block_on, block_anchor = the line of the first F7)
//   marking --Esc--> idle, marks cleared
//   marking --F7--> menu --> idle
//
// The two marks are put in order by where the lines really stand in the
// chain, not by the anchor's remembered number, so a number that went stale
// can never make a block run past its last line.
#pragma once

namespace mivo {

struct editor;

// Starts a block on the cursor's line, or ends it there and runs the menu.
void define_block(editor& ed);

void define_block_command(editor& ed);  // F7

}  // namespace mivo
