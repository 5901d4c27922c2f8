// Which buffer each window shows. The store (text/store.h) keeps the buffers
// themselves, and editor/buffer_life.h opens and closes them; a window that
// leaves a buffer leaves its view with it (the buffer's last_view), and a
// window that comes to a buffer takes that view up again, so every buffer
// is shown where it was left.
#pragma once

namespace mivo {

struct edit_buffer;
struct edit_window;

// The window shows b from where b was last shown; the buffer it showed keeps
// the window's view as its own last one.
void show_buffer(edit_window& w, edit_buffer& b);

}  // namespace mivo
