#include "shell/emergency_save.h"

#include <sys/stat.h>

#include "core/editor.h"
#include "text/files.h"

namespace mivo {

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// A name beside the buffer's file that no file has yet.
std::string free_save_name(const editor& ed, const edit_buffer& buffer) {
    std::string base = buffer.file_name;
    // An unnamed buffer has no file to stand beside: the start-up directory.
    if (base == "NEWFILE") base = ed.start_dir + "/NEWFILE";
    base += ".save";
    std::string name = base;
    for (int n = 1; exists(name) && n < 100; ++n) name = base + "." + std::to_string(n);
    return exists(name) ? std::string() : name;
}

}  // namespace

std::vector<std::string> save_modified_buffers(editor& ed) {
    std::vector<std::string> written;
    for (edit_buffer* b = ed.buffer_list; b; b = b->next_buffer) {
        if (!b->modified) continue;
        const std::string name = free_save_name(ed, *b);
        if (name.empty()) continue;
        if (save_file(ed, name, b->first_line, b->last_line, line_ends_of(*b))) written.push_back(name);
    }
    return written;
}

}  // namespace mivo
