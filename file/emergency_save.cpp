#include "file/emergency_save.h"

#include <sys/types.h>

#include "editor/editor.h"
#include "file/save.h"
#include "file/recovery_files.h"

namespace mivo {

namespace {

// Beside the file first; then the user's own directory.
std::string save_one(editor& ed, const edit_buffer& b) {
    const std::string subject = recovery_subject(b, ed.start_dir);
    const mode_t mode = recovery_file_mode(subject);
    const auto save = [&](const std::string& name) {
        return !name.empty() &&
               save_file(ed, name, b.first_line, b.last_line, line_ends_of(b), mode) != 0;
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

std::vector<recovery_outcome> save_modified_buffers(editor& ed) {
    std::vector<recovery_outcome> outcomes;
    for (edit_buffer* b = ed.store.buffer_list; b; b = b->next_buffer)
        if (b->modified) outcomes.push_back({b->file_name, save_one(ed, *b)});
    return outcomes;
}

}  // namespace mivo
