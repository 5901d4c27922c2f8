// When the terminal goes away (a hang-up) or the editor is told to end, no
// key can ask whether to save: every buffer with unsaved changes (changes
// since it was last loaded or saved) is written as a recovery
// file (file/recovery_files.h: NAME.save beside the file, or in a directory
// of the user's own when that directory cannot be written), so no work is
// lost. The caller holds off further ending signals first. A recovery file is
// readable by its owner at most, and never more open than the file itself.
#pragma once

#include <string>
#include <vector>

#include "file/buffer_events.h"

namespace mivo {

struct file_context;
struct edit_buffer;

// What became of one buffer's unsaved work.
struct recovery_outcome {
    const edit_buffer* buffer = nullptr;
    std::string buffer_name;  // as the buffer is named on the status row
    std::string subject;      // the file it stands for (file/recovery_files.h)
    std::string written;      // the recovery file that holds it; empty: none would take it
};

// Writes every buffer of the store with unsaved changes, each to the first
// place that takes the whole of it, and says for each where it went.
std::vector<recovery_outcome> save_unsaved_buffers(const file_context& files);

// The recovery files follow the buffers' lives (file/buffer_events.h): an
// editor told to end writes them, after its journals.
class recovery_writer final : public buffer_listener {
public:
    // `files` outlives the writer.
    explicit recovery_writer(const file_context& files) : files_(files) {}
    void ending(editor_end how, const edit_buffer* buffers) override;
    // Where each buffer's work went, once the editor was told to end.
    const std::vector<recovery_outcome>& outcomes() const { return outcomes_; }

private:
    const file_context& files_;
    std::vector<recovery_outcome> outcomes_;
};

}  // namespace mivo
