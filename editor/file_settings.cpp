/*
 * Takes a buffer's .editorconfig settings through a listener: loaded reads them, closed drops
 * them. The load's outcome must already be in ed.io_msg and ed.io_detail when loaded is told,
 * since it decides whether line ends are taken and whether a note is added. A new tab width
 * changes the whole editor, while the settings themselves are kept per buffer.
 */
#include "editor/file_settings.h"

#include <string>

#include "core/messages.h"
#include "editor/editor.h"
#include "file/editorconfig.h"
#include "file/file_record.h"
#include "view/window.h"

namespace mivo {

namespace {

// A note goes after the plain outcomes only: one that warns (a lossy load,
// a newer recovery file, a kept copy) is not pushed off the row.
bool plain_load(const editor& ed) {
    return (ed.io_msg == msg::file_loaded || ed.io_msg == msg::file_not_found) && ed.io_detail.empty();
}

void take_file_settings(editor& ed, edit_buffer& b) {
    // Dropped before the early return, so that a buffer loaded again with nothing to read keeps no
    // older settings.
    ed.editorconfig.forget(b);
    const std::string& path = file_of(b).path;
    if (!ed.use_editorconfig || path.empty()) return;
    editorconfig_settings s = read_editorconfig(path);
    const bool new_file = ed.io_msg == msg::file_not_found;
    if (s.tab_width && *s.tab_width != ed.tab_width) change_tab_width(ed, *s.tab_width);
    if (new_file && s.lf_line_ends) begin_with_end(b, *s.lf_line_ends ? line_end::lf : line_end::crlf);
    if (plain_load(ed)) {
        const std::string_view shown = message_text(ed.io_msg);
        const std::size_t used = shown.size();
        const auto cols = static_cast<std::size_t>(ed.geometry.cols);
        // A 30-byte message on an 80-column row leaves the note 50; the test keeps the unsigned
        // subtraction from wrapping.
        ed.io_detail = editorconfig_note(s, used < cols ? cols - used : 0);
        if (shown.ends_with(' ') && ed.io_detail.starts_with(' ')) ed.io_detail.erase(0, 1);
    }
    // Comes last: s is moved from here, and the note above still reads it.
    if (s.any()) ed.editorconfig.set(b, std::move(s));
}

class file_settings_follower final : public buffer_listener {
public:
    explicit file_settings_follower(editor& ed) : ed_(ed) {}
    void loaded(edit_buffer& b) override { take_file_settings(ed_, b); }
    void closed(edit_buffer& b) override { ed_.editorconfig.forget(b); }

private:
    editor& ed_;
};

}  // namespace

std::unique_ptr<buffer_listener> follow_file_settings(editor& ed) {
    return std::make_unique<file_settings_follower>(ed);
}

void change_tab_width(editor& ed, int width) {
    ed.tab_width = width;
    ed.redraw_all = true;
    for (edit_buffer* b = ed.store.buffer_list; b; b = b->next()) place_at_index(ed, b->last_view);
    for (edit_window& w : ed.windows)
        if (w.view.buffer()) place_at_index(ed, w.view);
}

}  // namespace mivo
