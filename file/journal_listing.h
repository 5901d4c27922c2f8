// What `mivo --recover` prints: every journal in the state directory (and
// its kept/ folder) that holds work, with the file it belongs to, when it
// was last written, how much work it holds, and what can be done with it.
//
//   Unsaved work kept in /home/me/.local/state/mivo:
//     2027-01-05 14:03  /home/me/notes.txt  23 changes, 310 bytes of text  (ended: open the file to
//     recover it)
//       journal: /home/me/.local/state/mivo/notes.txt.3f9a0c1d2e4b5a69.mj
//
// It reads and judges (file/journal_recovery.h) and changes nothing. Names
// come out with their control bytes as '?': a journal's bytes must not
// drive the terminal.
#pragma once

#include <string>

namespace mivo {

std::string list_journals(const std::string& state_directory);

}  // namespace mivo
