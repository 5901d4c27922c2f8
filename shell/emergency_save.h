// When the terminal goes away (a hang-up) or the editor is told to end, no
// key can ask whether to save: every modified buffer is written beside its
// file as NAME.save (NAME.save.1 ... when that exists), so no work is lost.
#pragma once

#include <string>
#include <vector>

namespace mivo {

struct editor;

// Writes every modified buffer and returns the names written.
std::vector<std::string> save_modified_buffers(editor& ed);

}  // namespace mivo
