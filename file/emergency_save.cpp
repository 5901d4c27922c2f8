/*
 * Writes each unsaved buffer to a recovery file and records where it went, with an empty path
 * where neither place took it. The writer does this when the editor is told to end and keeps the
 * outcomes for later.
 */
#include "file/emergency_save.h"

#include <sys/types.h>

#include "file/file_record.h"
#include "file/file_state.h"
#include "file/recovery_files.h"
#include "file/save.h"
#include "text/buffer.h"
#include "text/store.h"

namespace mivo {

namespace {

// Beside the file first; then the user's own directory.
std::string save_one(const file_context& files, const edit_buffer& b) {
    const std::string subject = recovery_subject(b, files.state.start_dir);
    const mode_t mode = recovery_file_mode(subject);
    // An empty name counts as a failed save, and so does a result of 0 from save_file; either one
    // leads on to the next place.
    const auto save = [&](const std::string& name) {
        return !name.empty() &&
               save_file(files, name, b, 1, b.line_count(), mode) != 0;
    };
    if (const std::string beside = free_recovery_name(recovery_base_beside(subject)); save(beside))
        return beside;
    const std::string dir = recovery_directory();
    if (dir.empty()) return {};
    if (const std::string elsewhere = free_recovery_name(recovery_base_in(dir, subject));
        save(elsewhere))
        return elsewhere;
    return {};
}

}  // namespace

std::vector<recovery_outcome> save_unsaved_buffers(const file_context& files) {
    std::vector<recovery_outcome> outcomes;
    for (edit_buffer* b = files.store.buffer_list; b; b = b->next())
        if (b->unsaved())
            outcomes.push_back({b, file_of(*b).name, recovery_subject(*b, files.state.start_dir),
                                save_one(files, *b)});
    return outcomes;
}

void recovery_writer::ending(editor_end how, const edit_buffer*) {
    // Other ways of ending write nothing here and leave the outcomes as they were.
    if (how == editor_end::told) outcomes_ = save_unsaved_buffers(files_);
}

}  // namespace mivo
