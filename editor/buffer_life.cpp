#include "editor/buffer_life.h"

#include "core/messages.h"
#include "editor/buffer_windows.h"
#include "editor/editor.h"
#include "file/file_record.h"
#include "file/load.h"
#include "file/save.h"
#include "file/stamp.h"

namespace mivo {

// Raises the events: the hub lets nobody else.
struct buffer_life {
    template <typename Event>
    static void tell(editor& ed, Event event) {
        ed.events.tell(event);
    }
    static void end(editor& ed, editor_end how) { ed.events.end(how, ed.store.buffer_list); }
};

namespace {

// A buffer of one empty line under `name`, in the current window.
edit_buffer* make_buffer(editor& ed, const std::string& name) {
    edit_buffer* buffer =
        add_file_buffer(ed.store, name, ed.cur_buffer(), ed.new_lines_lf ? line_end::lf : line_end::crlf);
    if (!buffer) {
        show_message(ed, msg::no_memory);
        return nullptr;
    }
    show_buffer(ed.current_window(), *buffer);
    return buffer;
}

load_result take_first_text(editor& ed, edit_buffer& b, const buffer_opening& how) {
    switch (how.text) {
    case first_text::none: break;
    case first_text::own_file: {
        const load_result loaded = load_file(ed.files, b, file_of(b).path, 1, true);
        buffer_life::tell(ed, [&](buffer_listener& l) { l.loaded(b); });
        return loaded;
    }
    case first_text::stream: {
        const load_result read = load_stream(ed.files, b, how.fd);
        // The text is nowhere else: leaving or closing asks before it is
        // lost, and a hang-up writes it to a recovery file.
        if (!b.pristine()) take_as_new_text(b);
        return read;
    }
    }
    return {};
}

}  // namespace

opened_buffer open_buffer(editor& ed, const buffer_opening& how, const std::function<void()>& shown) {
    opened_buffer result;
    result.buffer = make_buffer(ed, how.text == first_text::stream ? std::string(unnamed_buffer) : how.name);
    result.made = result.buffer != nullptr;
    if (!result.buffer) return result;
    edit_buffer& b = *result.buffer;
    result.loaded = take_first_text(ed, b, how);
    if (how.only_if_taken && !result.loaded.taken) {
        free_buffer(ed, &b);
        result.buffer = nullptr;
        return result;
    }
    if (shown) shown();
    buffer_life::tell(ed, [&](buffer_listener& l) { l.opened(b); });
    return result;
}

void rename_buffer_file(editor& ed, edit_buffer& b, const std::string& name, naming why) {
    file_record& file = file_of(b);
    const std::string old_path = file.path;
    set_file_name(b, name);
    if (why == naming::to_save) {
        file.disk = file_stamp{};  // asked about just now
    } else if (file.path != old_path) {
        // A buffer that never looked at the disk (Alt-F3) may replace the
        // file it was opened for unasked, not one it is renamed to: the save
        // asks about a new name as it does for a loaded buffer.
        if (file.disk.state == file_stamp::kind::unknown) file.disk = file_stamp{file_stamp::kind::absent, old_path};
        // Under its new name the text is on no disk until it is saved there:
        // leaving and F4 ask, and a hang-up writes it to a recovery file.
        take_as_new_text(b);
    }
    buffer_renamed(ed, b);
}

void buffer_renamed(editor& ed, edit_buffer& b) {
    buffer_life::tell(ed, [&](buffer_listener& l) { l.renamed(b); });
}

int save_buffer(editor& ed, edit_buffer& b) {
    buffer_life::tell(ed, [&](buffer_listener& l) { l.saving(b); });
    file_record& file = file_of(b);
    if (!save_file(ed.files, file.path, b, 1, b.line_count())) {
        file.disk = stamp_of(file.path);
        return 0;
    }
    file.lossy = false;
    file.unread = false;
    take_as_saved(b);
    file.disk = stamp_of(file.path);
    buffer_life::tell(ed, [&](buffer_listener& l) { l.saved(b); });
    return 1;
}

void free_buffer(editor& ed, edit_buffer* buffer) {
    buffer_life::tell(ed, [&](buffer_listener& l) { l.closed(*buffer); });
    show_message(ed, msg::removing_buffer);
    for (edit_window& w : ed.windows)
        if (w.view.buffer() == buffer) w.view.leave();
    edit_buffer* heir = remove_buffer(ed.store, buffer);
    if (heir) {
        show_buffer(ed.current_window(), *heir);
        // The other window of a split that showed the closed buffer shows the
        // current one where its cursor is.
        if (ed.split_mode && !ed.other_window().view.buffer()) ed.other_window().view = ed.view();
    }
    show_message(ed, msg::buffer_removed);
}

void abandon_work(editor& ed) {
    for (edit_buffer* b = ed.store.buffer_list; b; b = b->next())
        buffer_life::tell(ed, [&](buffer_listener& l) { l.abandoned(*b); });
}

void end_editor(editor& ed, editor_end how) {
    if (!ed.events.ended()) buffer_life::end(ed, how);
}

}  // namespace mivo
