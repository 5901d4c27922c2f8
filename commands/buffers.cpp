// F9, Alt-F9, F4, Alt-F3, Alt-R and Ctrl-F9.
#include "commands/buffers.h"
#include "commands/windows.h"

#include <cctype>
#include <vector>

#include "core/keyboard.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "core/video.h"
#include "editor/buffer_life.h"
#include "editor/buffer_windows.h"
#include "editor/editor.h"
#include "file/file_record.h"
#include "screen/picker.h"
#include "text/buffer.h"
#include "view/layout.h"

namespace mivo {

namespace {

constexpr int open_prompt_col = 17, rename_prompt_col = 20;

}  // namespace

void show_in_current_window(editor& ed, edit_buffer* buffer) {
    show_buffer(ed.current_window(), *buffer);
    fit_view_to_window(ed);
    ed.redraw_all = true;
}

void next_buffer(editor& ed) {
    edit_buffer* next = ed.cur_buffer()->next();
    show_in_current_window(ed, next ? next : ed.store.buffer_list);
}

void previous_buffer(editor& ed) {
    edit_buffer* before = ed.store.buffer_list;
    while (before->next() && before->next() != ed.cur_buffer()) before = before->next();
    show_in_current_window(ed, before);
}

void close_current_buffer(editor& ed) {
    const bool other_showed_it = ed.split_mode && ed.other_window().view.buffer() == ed.cur_buffer();
    free_buffer(ed, ed.cur_buffer());
    if (!ed.cur_buffer()) {
        ed.quit_requested = true;
        return;
    }
    ed.redraw_all = true;
    fit_view_to_window(ed);
    // The other window would go on showing text that no longer exists.
    if (other_showed_it) draw_other_window(ed);
}

// Asks only over work that is not on disk: a buffer saved since its last
// change closes at once.
void close_buffer_command(editor& ed) {
    hide_cursor(ed);
    bool close = !ed.cur_buffer()->unsaved();
    if (!close) {
        show_message(ed, msg::abandon_edits);
        close = std::toupper(get_key(ed)) == 'Y';
    }
    if (close) close_current_buffer(ed);
    show_message(ed, msg::help_hint);
}

void open_empty_buffer(editor& ed) {
    const std::optional<std::string> name =
        prompt_name(ed, open_prompt_col, ed.previous_answer, msg::buffer_to_open);
    if (has_answer(name)) {
        // The file of that name, if there is one, is not read: the buffer
        // starts empty, and saving it writes that file.
        open_buffer(ed, {*name}, [&] {
            ed.redraw_all = true;
            show_message(ed, msg::buffer_opened);
        });
    } else {
        show_message(ed, msg::help_hint);
    }
    ed.previous_answer.clear();
}

void rename_buffer(editor& ed) {
    count_as_changed(*ed.cur_buffer());  // also when the prompt is left without a name
    const std::optional<std::string> name =
        prompt_name(ed, rename_prompt_col, ed.previous_answer, msg::rename_buffer);
    if (has_answer(name)) {
        rename_buffer_file(ed, *ed.cur_buffer(), *name, naming::renamed);
    } else
        show_message(ed, msg::help_hint);
    ed.previous_answer.clear();
}

void pick_buffer(editor& ed) {
    hide_cursor(ed);
    pick_list list(ed.budget);
    std::vector<edit_buffer*> listed;
    bool left_out = false;
    for (edit_buffer* b = ed.store.buffer_list; b; b = b->next()) {
        if (list.add(file_of(*b).name))
            listed.push_back(b);
        else
            left_out = true;
    }
    if (left_out) show_message(ed, msg::no_memory);
    // The entry's place says which buffer it is: two buffers may share a name.
    std::string chosen_name;
    if (const auto chosen = pick_from_list(ed, ed.frames, std::move(list), chosen_name))
        show_buffer(ed.current_window(), *listed[*chosen]);
    ed.previous_answer.clear();
    fit_view_to_window(ed);
    ed.redraw_all = true;
}

}  // namespace mivo
