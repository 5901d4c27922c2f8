// Ctrl-F9: choose one of the open buffers from a list of their names.
#include <vector>

#include "editor/buffer_windows.h"
#include "editor/editor.h"
#include "core/messages.h"
#include "screen/picker.h"
#include "core/video.h"
#include "view/layout.h"
#include "commands/pickers.h"

namespace mivo {

void pick_buffer(editor& ed) {
    hide_cursor(ed);
    pick_list list(ed.budget);
    std::vector<edit_buffer*> listed;
    bool left_out = false;
    for (edit_buffer* b = ed.store.buffer_list; b; b = b->next_buffer) {
        if (list.add(b->file_name))
            listed.push_back(b);
        else
            left_out = true;
    }
    if (left_out) show_message(ed, msg::no_memory);
    // The entry's place says which buffer it is: two buffers may share a name.
    if (const auto chosen = pick_from_list(ed, std::move(list), ed.prompt_buf))
        show_buffer(ed.current_window(), *listed[*chosen]);
    ed.prompt_buf.clear();
    fit_view_to_window(ed);
    ed.redraw_all = true;
}

}  // namespace mivo
