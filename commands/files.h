// F2 (save and close), Alt-F2 (save and keep editing), Alt-P (print), and
// what F3 and Shift-F3 (commands/file_picker.h) do once a name is chosen.
#pragma once

#include <optional>
#include <string>

namespace mivo {

struct editor;

// Before writing to a name that is not the buffer's own file (the first save
// of a NEWFILE, a block): when a file exists there, asks whether to replace
// it. True to go on; any answer but Y leaves " File NOT Saved" on the row.
bool may_write_to_new_name(editor& ed, const std::string& name);

// ---- commands ----
void save_and_close(editor& ed);  // F2
void save_and_keep(editor& ed);   // Alt-F2
void print_buffer(editor& ed);    // Alt-P
// What F3 and Shift-F3 do with the name the picker chose (nothing, or an
// empty name: nothing was chosen).
void load_chosen_file(editor& ed, const std::optional<std::string>& name);
void insert_chosen_file(editor& ed, const std::optional<std::string>& name);

}  // namespace mivo
