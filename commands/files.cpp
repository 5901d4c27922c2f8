// F2, Alt-F2, Alt-P, and what F3 and Shift-F3 do once a name is chosen.
#include <sys/stat.h>

#include "editor/buffer_life.h"
#include "editor/editor.h"
#include "file/file_record.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "core/video.h"
#include "commands/buffers.h"
#include "file/load.h"
#include "file/save.h"
#include "file/printer.h"
#include "commands/files.h"
#include "file/stamp.h"
#include "text/view.h"
#include "view/window.h"

namespace mivo {

namespace {

constexpr const char* unnamed = unnamed_buffer;
constexpr int name_prompt_col = 20;

// A NEWFILE buffer is named before its first save. False when no name came,
// or when the name is an existing file's and the user would not replace it
// (the buffer then stays unnamed).
bool name_buffer(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    count_as_changed(b);  // naming counts as a change, whatever the answer
    const std::optional<std::string> name =
        prompt_name(ed, name_prompt_col, ed.previous_answer, msg::rename_buffer);
    ed.previous_answer = name.value_or("");
    if (!has_answer(name)) return false;
    if (!may_write_to_new_name(ed, *name)) return false;
    rename_buffer_file(ed, b, *name, naming::to_save);
    return true;
}

// A question before a save: only Y or y goes on. Any other answer leaves the
// row saying that nothing was written, rather than the question.
bool ask_before_saving(editor& ed, msg question) {
    if (ask_yes(ed, question)) return true;
    show_message(ed, msg::not_saved);
    return false;
}

// Saving over the buffer's own name asks first wherever the file holds what
// the user has not seen: text the load could not take (cut short, changed,
// not read at all), or a file that another program changed or removed since
// the editor last read or wrote it. Every question wants Y: a truncated
// buffer saved on any other key (Esc above all) would cut the file short.
bool may_save_over_own_file(editor& ed) {
    const edit_buffer& b = *ed.cur_buffer();
    const file_record& file = file_of(b);
    if (file.truncated && !ask_before_saving(ed, msg::truncate_file)) return false;
    if (file.lossy && !ask_before_saving(ed, msg::save_lossy)) return false;
    if (file.unread && !ask_before_saving(ed, msg::save_unread)) return false;
    if (file.disk.state != file_stamp::kind::unknown && file.disk.name != file.path)
        return may_write_to_new_name(ed, file.path);  // renamed since it was read
    switch (compare_with_disk(file.disk, file.path)) {
    case disk_change::same: return true;
    case disk_change::changed: return ask_before_saving(ed, msg::changed_on_disk);
    case disk_change::removed: return ask_before_saving(ed, msg::removed_from_disk);
    case disk_change::appeared: return ask_before_saving(ed, msg::file_exists);
    }
    return true;
}

void close_buffer(editor& ed) { close_current_buffer(ed); }

}  // namespace

bool may_write_to_new_name(editor& ed, const std::string& name) {
    struct stat info;
    if (stat(name.c_str(), &info) != 0) return true;
    return ask_before_saving(ed, msg::file_exists);
}

void save_and_close(editor& ed) {
    ed.macro_file_default = file_of(*ed.cur_buffer()).name;  // what a macro save offers next
    if (is_unnamed(*ed.cur_buffer())) {
        if (!name_buffer(ed)) {
            ed.previous_answer.clear();
            return;
        }
        hide_cursor(ed);
        if (save_buffer(ed, *ed.cur_buffer())) close_buffer(ed);
        return;
    }
    hide_cursor(ed);
    if (!ed.cur_buffer()->modified()) {
        close_buffer(ed);
    } else {
        if (!may_save_over_own_file(ed)) return;
        if (save_buffer(ed, *ed.cur_buffer())) close_buffer(ed);
    }
    ed.previous_answer.clear();
}

void save_and_keep(editor& ed) {
    ed.macro_file_default = file_of(*ed.cur_buffer()).name;  // what a macro save offers next
    if (is_unnamed(*ed.cur_buffer())) {
        if (!name_buffer(ed)) return;
        hide_cursor(ed);
        save_buffer(ed, *ed.cur_buffer());
        return;
    }
    hide_cursor(ed);
    if (may_save_over_own_file(ed)) save_buffer(ed, *ed.cur_buffer());
}

void print_buffer(editor& ed) {
    hide_cursor(ed);
    edit_buffer& b = *ed.cur_buffer();
    print_lines(ed.files, b, 1, b.line_count());
}

void load_chosen_file(editor& ed, const std::optional<std::string>& name) {
    ed.io_msg = msg::help_hint;
    bool loaded = false;
    if (has_answer(name)) {
        show_message(ed, msg::loading_file);
        hide_cursor(ed);
        // The load's message, unless its journal has something to say.
        const opened_buffer opened =
            open_buffer(ed, {*name, first_text::own_file, -1, true}, [&] { show_message(ed, ed.io_msg, ed.io_detail); });
        loaded = opened.buffer != nullptr;
        // The new buffer could not be had: say so rather than nothing.
        if (!opened.made) ed.io_msg = msg::no_memory;
    }
    if (!loaded) show_message(ed, ed.io_msg, ed.io_detail);
    ed.macro_file_default.clear();
    ed.previous_answer.clear();
    ed.redraw_all = true;
}

void insert_chosen_file(editor& ed, const std::optional<std::string>& name) {
    ed.io_msg = msg::help_hint;
    if (has_answer(name)) {
        show_message(ed, msg::loading_file);
        hide_cursor(ed);
        edit_buffer& b = *ed.cur_buffer();
        text_view& v = ed.view();
        // The file's first line takes the cursor's place, number and row.
        const std::int32_t line_no = v.cur_line_no;
        const load_result put = load_file(ed.files, b, *name, line_no, false);
        if (put.first_put) take_cursor_place(v, line_no);
        v.cur_index = {};
        place_at_index(ed);
    }
    show_message(ed, ed.io_msg, ed.io_detail);
    ed.macro_file_default.clear();
    ed.previous_answer.clear();
    ed.redraw_all = true;
}

}  // namespace mivo
