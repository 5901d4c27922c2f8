// Which buffer each window shows: opening a buffer into the current window,
// showing another there, and closing one. The store (text/store.h) keeps the
// buffers themselves; a window that leaves a buffer leaves its view with it
// (the buffer's last_view), and a window that comes to a buffer takes that
// view up again, so every buffer is shown where it was left.
//
// At start-up each buffer opened for a name on the command line takes that
// file (file/load.h) as its text.
#pragma once

#include <string>

#include "file/load.h"

namespace mivo {

struct editor;
struct edit_buffer;
struct edit_window;

// A new buffer of one empty line under `name`, after the current one in the
// list, shown in the current window. 0 (message 7, nothing changed) when
// memory runs out; 1 otherwise.
int open_buffer(editor& ed, const std::string& name);
// The current buffer's own file as its whole text, with the file's own
// settings (editor/file_settings.h); io_msg says how it went.
load_result load_file(editor& ed);
// The window shows b from where b was last shown; the buffer it showed keeps
// the window's view as its own last one.
void show_buffer(edit_window& w, edit_buffer& b);
// Closes the current buffer (messages 20 and 21): the one before it (after
// it, for the first) comes into the current window, and into any other that
// showed the closed buffer. Without buffers left no window shows any.
void free_buffer(editor& ed, edit_buffer* buffer);

}  // namespace mivo
