/*
 * Switches a window between buffers, storing the outgoing view before taking the incoming buffer's
 * last one.
 */
#include "editor/buffer_windows.h"

#include "text/buffer.h"
#include "view/window.h"

namespace mivo {

void show_buffer(edit_window& w, edit_buffer& b) {
    edit_buffer* left = w.view.buffer();
    if (left == &b) return;
    if (left) left->last_view = w.view;
    w.view = b.last_view;
}

}  // namespace mivo
