/*
 * Adds listeners in order, and closes the hub once the editor's end is told.
 */
#include "file/buffer_events.h"

#include <utility>

namespace mivo {

void buffer_events::listen(buffer_listener& listener) { listeners_.push_back(&listener); }

void buffer_events::keep(std::unique_ptr<buffer_listener> listener) {
    listen(*listener);
    kept_.push_back(std::move(listener));
}

void buffer_events::end(editor_end how, const edit_buffer* buffers) {
    tell([&](buffer_listener& l) { l.ending(how, buffers); });
    // Set after the telling, since tell does nothing once ended_ is true.
    ended_ = true;
}

}  // namespace mivo
