// Loading, saving and printing files.
#pragma once

namespace mivo {

struct editor;

// Reads the file named by the current buffer's file_name into it; leaves the
// message number to show in io_msg.
void load_file(editor& ed);

}  // namespace mivo
