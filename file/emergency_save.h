// When the terminal goes away (a hang-up) or the editor is told to end, no
// key can ask whether to save: every buffer with unsaved changes (changes
// since it was last loaded or saved) is written as a recovery
// file (file/recovery_files.h: NAME.save beside the file, or in a directory
// of the user's own when that directory cannot be written), so no work is
// lost. The caller holds off further ending signals first.
#pragma once

#include <string>
#include <vector>

namespace mivo {

struct file_context;

// Writes every buffer of the store with unsaved changes and returns the names
// written.
std::vector<std::string> save_unsaved_buffers(const file_context& files);

// The same after a crash, from the signal handler: only async-signal-safe
// calls, a bounded walk of each chain (which may be damaged), and straight
// into a new NAME.save beside the file (or in the temporary directory), so
// that no temporary file can be left behind. `context` is a file_context
// that outlives the handler's installation.
void rescue_after_crash(void* context);

}  // namespace mivo
