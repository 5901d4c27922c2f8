// A file's own settings, from the project's .editorconfig (file/editorconfig.h),
// taken as the file is loaded into its buffer (the buffer's loaded event,
// file/buffer_events.h) and forgotten when it is closed: they are kept for
// the buffer (ed.editorconfig), and what needs nothing more than the
// editor's settings applies at once:
//
//   tab_width (or indent_size)  the tab width, as Ctrl-T sets it
//   end_of_line                 a new file's line ends (a file that exists
//                               keeps its own)
//   charset = utf-8             nothing: the text's character set is the
//                               editor's, for every buffer alike
//
// The load's message then says that the settings came from an .editorconfig,
// or what of it was ignored. MIVO_EDITORCONFIG=off (ed.use_editorconfig)
// reads none.
#pragma once

#include <memory>

#include "file/buffer_events.h"

namespace mivo {

struct editor;
struct edit_buffer;

// What follows each buffer's life for its settings.
std::unique_ptr<buffer_listener> follow_file_settings(editor& ed);

// Every buffer's tabs are this wide from now on: each view's cursor column
// moves with them (a buffer shown again later would put its cursor beside
// its text otherwise).
void change_tab_width(editor& ed, int width);

}  // namespace mivo
