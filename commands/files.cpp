// F2, Alt-F2, Alt-P, and what F3 and Shift-F3 do once a name is chosen.
#include <sys/stat.h>

#include <cctype>

#include "editor/buffer_windows.h"
#include "editor/editor.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "core/video.h"
#include "commands/buffers.h"
#include "commands/recovery.h"
#include "file/recovery_files.h"
#include "file/load.h"
#include "file/save.h"
#include "file/printer.h"
#include "commands/files.h"
#include "file/stamp.h"
#include "view/window.h"

namespace mivo {

namespace {

constexpr const char* unnamed = "NEWFILE";
constexpr int name_prompt_col = 20, name_prompt_max = 62;

// A NEWFILE buffer is named before its first save. False when no name came,
// or when the name is an existing file's and the user would not replace it
// (the buffer then stays unnamed).
bool name_buffer(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    count_as_changed(b);  // naming counts as a change, whatever the answer
    prompt_line(ed, name_prompt_col, name_prompt_max, false, ed.prompt_buf, msg::rename_buffer);
    if (!has_answer(ed.prompt_buf)) return false;
    if (!may_write_to_new_name(ed, ed.prompt_buf)) return false;
    b.file_name = ed.prompt_buf;
    b.disk = file_stamp{};  // asked about just now
    ed.journals.renamed(b);
    return true;
}

// Saving over the buffer's own name asks first wherever the file holds what
// the user has not seen: text the load could not take (cut short, changed,
// not read at all), or a file that another program changed or removed since
// the editor last read or wrote it. The truncation question keeps its old
// reading (only N declines); the others want Y.
bool may_save_over_own_file(editor& ed) {
    const edit_buffer& b = *ed.cur_buffer();
    if (b.truncated) {
        show_message(ed, msg::truncate_file);
        if (std::toupper(get_key(ed)) == 'N') return false;
    }
    if (b.lossy && !ask_yes(ed, msg::save_lossy)) return false;
    if (b.unread && !ask_yes(ed, msg::save_unread)) return false;
    if (b.disk.state != file_stamp::kind::unknown && b.disk.name != b.file_name)
        return may_write_to_new_name(ed, b.file_name);  // renamed since it was read
    switch (compare_with_disk(b.disk, b.file_name)) {
    case disk_change::same: return true;
    case disk_change::changed: return ask_yes(ed, msg::changed_on_disk);
    case disk_change::removed: return ask_yes(ed, msg::removed_from_disk);
    case disk_change::appeared: return ask_yes(ed, msg::file_exists);
    }
    return true;
}

// After a save the file holds exactly the buffer: nothing is left to ask about
// but a truncation, which the buffer keeps for good.
int save_buffer(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    ed.journals.before_save(b);
    if (!save_file(ed, b.file_name, b.first_line, b.last_line, line_ends_of(b))) return 0;
    b.lossy = false;
    b.unread = false;
    b.unsaved = false;
    b.disk = stamp_of(b.file_name);
    ed.journals.saved(b, recovery_subject(b.file_name, ed.start_dir));
    return 1;
}

void close_buffer(editor& ed) { close_current_buffer(ed); }

}  // namespace

bool may_write_to_new_name(editor& ed, const std::string& name) {
    struct stat info;
    if (stat(name.c_str(), &info) != 0) return true;
    return ask_yes(ed, msg::file_exists);
}

void save_and_close(editor& ed) {
    ed.work_name = ed.cur_buffer()->file_name;
    if (ed.work_name == unnamed) {
        if (!name_buffer(ed)) {
            ed.prompt_buf.clear();
            return;
        }
        hide_cursor(ed);
        if (save_buffer(ed)) close_buffer(ed);
        return;
    }
    hide_cursor(ed);
    if (!ed.cur_buffer()->modified) {
        close_buffer(ed);
    } else {
        if (!may_save_over_own_file(ed)) return;
        if (save_buffer(ed)) close_buffer(ed);
    }
    ed.prompt_buf.clear();
}

void save_and_keep(editor& ed) {
    ed.work_name = ed.cur_buffer()->file_name;
    if (ed.work_name == unnamed) {
        if (!name_buffer(ed)) return;
        hide_cursor(ed);
        save_buffer(ed);
        return;
    }
    hide_cursor(ed);
    if (may_save_over_own_file(ed)) save_buffer(ed);
}

void print_buffer(editor& ed) {
    hide_cursor(ed);
    edit_buffer& b = *ed.cur_buffer();
    print_lines(ed, b.first_line, b.last_line, line_ends_of(b));
}

void load_chosen_file(editor& ed, const std::string& name) {
    ed.io_msg = msg::help_hint;
    bool loaded = false;
    if (has_answer(name)) {
        show_message(ed, msg::loading_file);
        hide_cursor(ed);
        if (open_buffer(ed, name)) {
            edit_buffer& b = *ed.cur_buffer();
            if (!load_file(ed, b, b.file_name, b.first_line, true)) {
                free_buffer(ed, &b);
            } else {
                // The load's message, unless its journal has something to say.
                show_message(ed, ed.io_msg);
                start_journal(ed);
                loaded = true;
            }
        } else {
            ed.io_msg = msg::no_memory;  // the new buffer could not be had; say so rather than nothing
        }
    }
    if (!loaded) show_message(ed, ed.io_msg);
    ed.work_name.clear();
    ed.prompt_buf.clear();
    ed.redraw_all = true;
}

void insert_chosen_file(editor& ed, const std::string& name) {
    ed.io_msg = msg::help_hint;
    if (has_answer(name)) {
        show_message(ed, msg::loading_file);
        hide_cursor(ed);
        edit_buffer& b = *ed.cur_buffer();
        text_view& v = ed.view();
        load_file(ed, b, name, v.cur_line, false);
        v.cur_index = 0;
        place_at_index(ed);
    }
    show_message(ed, ed.io_msg);
    ed.work_name.clear();
    ed.prompt_buf.clear();
    ed.redraw_all = true;
}

}  // namespace mivo
