#include "editor/buffer_windows.h"

#include "core/messages.h"
#include "editor/editor.h"
#include "editor/file_settings.h"
#include "file/file_record.h"
#include "file/load.h"
#include "text/buffer.h"

namespace mivo {

void show_buffer(edit_window& w, edit_buffer& b) {
    edit_buffer* left = w.view.buffer();
    if (left == &b) return;
    if (left) left->last_view = w.view;
    w.view = b.last_view;
}

int open_buffer(editor& ed, const std::string& name) {
    edit_buffer* buffer =
        add_file_buffer(ed.store, name, ed.cur_buffer(), ed.new_lines_lf ? line_end::lf : line_end::crlf);
    if (!buffer) {
        show_message(ed, msg::no_memory);
        return 0;
    }
    ed.editorconfig.forget(*buffer);  // a buffer gone before may have had this address
    show_buffer(ed.current_window(), *buffer);
    return 1;
}

load_result load_file(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    const load_result loaded = load_file(ed.files, b, file_of(b).path, 1, true);
    take_file_settings(ed, b);
    return loaded;
}

void free_buffer(editor& ed, edit_buffer* buffer) {
    show_message(ed, msg::removing_buffer);
    for (edit_window& w : ed.windows)
        if (w.view.buffer() == buffer) w.view.leave();
    ed.editorconfig.forget(*buffer);
    edit_buffer* heir = remove_buffer(ed.store, buffer);
    if (heir) {
        show_buffer(ed.current_window(), *heir);
        // The other window of a split that showed the closed buffer shows the
        // current one where its cursor is.
        if (ed.split_mode && !ed.other_window().view.buffer()) ed.other_window().view = ed.view();
    }
    show_message(ed, msg::buffer_removed);
}

}  // namespace mivo
