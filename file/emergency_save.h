// When the terminal goes away (a hang-up) or the editor is told to end, no
// key can ask whether to save: every modified buffer is written as a recovery
// file (file/recovery_files.h: NAME.save beside the file, or in a directory
// of the user's own when that directory cannot be written), so no work is
// lost. The caller holds off further ending signals first. A recovery file is
// readable by its owner at most, and never more open than the file itself.
#pragma once

#include <string>
#include <vector>

namespace mivo {

struct file_context;

// What became of one modified buffer's work.
struct recovery_outcome {
    std::string buffer_name;  // as the buffer is named on the status row
    std::string written;      // the recovery file that holds it; empty: none would take it
};

// Writes every modified buffer, each to the first place that takes the whole
// of it, and says for each where it went.
std::vector<recovery_outcome> save_modified_buffers(const file_context& files);

}  // namespace mivo
