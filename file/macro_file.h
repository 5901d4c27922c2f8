// Macro files: the ten registers saved under a name the user gives and loaded
// back. The format, byte for byte:
//
//   "MIVO.MAC"                      8 bytes, no terminator
//   register 0's key codes, then 0  an absent register is the 0 alone
//   ... registers 1 to 9 the same way
//
// so a file holds exactly ten 0 bytes after its first eight and is 18 bytes
// plus the keys stored. Both leave their outcome in io_msg.
#pragma once

#include <string>
#include <string_view>

namespace mivo {

struct console;
struct file_context;

inline constexpr std::string_view macro_file_magic = "MIVO.MAC";

// The file's bytes for the console's registers as they are now.
std::string macro_file_image(const console& con);
// Writes the ten registers to `name` (replacing the old file only once the
// new one is whole on disk). 1 and message 66; 0 and 18 (cannot be created)
// or 19 (a write failed; the old file is as it was).
int save_macros(const file_context& files, const std::string& name);
// Replaces the ten registers from the file `name`; the old ones are gone
// whatever happens. 1 and message 57, the registers read (a file that ends
// early leaves the rest absent); or 0 and every register absent: 18 (cannot
// be opened or read), 56 (no magic, or an entry of more keys than a register
// holds), 7 (no memory).
int load_macros(const file_context& files, const std::string& name);

}  // namespace mivo
