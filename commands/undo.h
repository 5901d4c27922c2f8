// Undo and redo: Ctrl-Z takes back the current buffer's last step of changes
// (text/history.h), Ctrl-Y does the last step taken back again.
#pragma once

namespace mivo {

struct editor;

void undo_command(editor& ed);  // Ctrl-Z
void redo_command(editor& ed);  // Ctrl-Y

}  // namespace mivo
