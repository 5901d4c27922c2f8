// The ten text registers: lines copied out of a block, shared by every
// buffer, kept until they are replaced or emptied.
//
//   text_reg[n]: [copy] [copy] ... [copy]   a run of lines (text/buffer.h)
//
// Each copy keeps the room of the line it was made from (a line read from a
// file shares its bytes). A register owns its run: only clear_register (or
// the editor's end) releases it, and inserting a register copies it again,
// so it can be inserted many times. The runs live in the editor (text_reg).
#pragma once

#include <cstddef>
#include <cstdint>

namespace mivo {

struct editor;
class line_run;

enum class copy_result { nothing, cut_short, whole };

// Replaces register n by copies of the current buffer's lines first..last
// (numbers). Runs out of memory
// with message 7: cut_short keeps the lines copied so far, nothing leaves
// the register empty.
copy_result copy_to_register(editor& ed, std::int32_t first, std::int32_t last, int n);
// Puts register n's lines on the system clipboard too, where there is one
// (platform/machine.h), as UTF-8 (text/clipboard_text.h); a register of more
// than clipboard_limit bytes so is not sent, and says so (message 84).
inline constexpr std::size_t clipboard_limit = 1 << 20;
void offer_register_to_clipboard(editor& ed, int n);
// Empties register n (messages 20 and 21, or 0 when it was empty).
void clear_register(editor& ed, int n);
// Inserts copies of the run's lines above the cursor's line; the cursor
// goes onto the first of them. Returns 0 when not even one could be made.
int paste_lines(editor& ed, const line_run& lines);
// Asks for a register digit (message 28) and inserts that register.
void insert_register(editor& ed);

// Message 28 and one key: the register it names, or -1 for any key that is
// not a digit 0 to 9.
int read_register_number(editor& ed);

// ---- the commands bound to keys ----
void insert_register_command(editor& ed);  // F8
void clear_register_command(editor& ed);   // Alt-F8

}  // namespace mivo
