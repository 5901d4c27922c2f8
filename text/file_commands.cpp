// F2, Alt-F2, Alt-P, and what F3 and Shift-F3 do once a name is chosen.
#include <cctype>

#include "core/editor.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "screen/video.h"
#include "text/buffer_commands.h"
#include "text/files.h"
#include "text/window.h"

namespace mivo {

namespace {

constexpr const char* unnamed = "NEWFILE";
constexpr int name_prompt_col = 20, name_prompt_max = 62;

// A NEWFILE buffer is named before its first save. False when no name came.
bool name_buffer(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    b.modified = true;
    prompt_line(ed, name_prompt_col, name_prompt_max, false, ed.prompt_buf, msg::rename_buffer);
    if (!has_answer(ed.prompt_buf)) return false;
    b.file_name = ed.prompt_buf;
    return true;
}

// A truncated buffer holds only the start of its file: ask before writing.
bool may_truncate(editor& ed) {
    // Any key but n or N lets the write go ahead.
    if (!ed.cur_buffer->truncated) return true;
    show_message(ed, msg::truncate_file);
    return std::toupper(get_key(ed)) != 'N';
}

// The callers take any result but 0 as a buffer that was saved.
int save_buffer(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    return save_file(ed, b.file_name, b.first_line, b.last_line, line_ends_of(b));
}

void close_buffer(editor& ed) { close_current_buffer(ed); }

}  // namespace

// A named buffer without changes is closed without writing. Otherwise the buffer is closed only
// after save_buffer() reports success, so a failed write leaves the text open to be saved again.
void save_and_close(editor& ed) {
    ed.work_name = ed.cur_buffer->file_name;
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
    if (!ed.cur_buffer->modified) {
        close_buffer(ed);
    } else {
        if (!may_truncate(ed)) return;
        if (save_buffer(ed)) close_buffer(ed);
    }
    ed.prompt_buf.clear();
}

// Unlike save_and_close(), this writes the file even when the buffer has no changes.
void save_and_keep(editor& ed) {
    ed.work_name = ed.cur_buffer->file_name;
    if (ed.work_name == unnamed) {
        if (!name_buffer(ed)) return;
        hide_cursor(ed);
        save_buffer(ed);
        return;
    }
    hide_cursor(ed);
    if (may_truncate(ed)) save_buffer(ed);
}

// The lines come from memory, not from the file, so changes not yet saved are printed too.
void print_buffer(editor& ed) {
    hide_cursor(ed);
    edit_buffer& b = *ed.cur_buffer;
    print_lines(ed, b.first_line, b.last_line, line_ends_of(b));
}

void load_chosen_file(editor& ed, const std::string& name) {
    // Set first, so that the last show_message() has the hint to show when no name was chosen.
    ed.io_msg = msg::help_hint;
    if (has_answer(name)) {
        show_message(ed, msg::loading_file);
        hide_cursor(ed);
        if (open_buffer(ed, name)) {
            edit_buffer& b = *ed.cur_buffer;
            // The current buffer is the newly opened one here. It is freed when its file cannot be
            // loaded, so that no buffer without its text stays behind.
            if (!load_file(ed, b, b.file_name, b.first_line, true)) free_buffer(ed, &b);
        } else {
            ed.io_msg = msg::no_memory;  // the new buffer could not be had; say so rather than nothing
        }
    }
    show_message(ed, ed.io_msg);
    ed.work_name.clear();
    ed.prompt_buf.clear();
    ed.redraw_all = true;
}

// The lines go into the current buffer at cur_line, so no buffer is opened, and none is freed when
// the load fails: this one holds the user's own text.
void insert_chosen_file(editor& ed, const std::string& name) {
    ed.io_msg = msg::help_hint;
    if (has_answer(name)) {
        show_message(ed, msg::loading_file);
        hide_cursor(ed);
        edit_buffer& b = *ed.cur_buffer;
        load_file(ed, b, name, b.cur_line, false);
        b.cur_index = 0;
        place_at_index(ed);
    }
    show_message(ed, ed.io_msg);
    ed.work_name.clear();
    ed.prompt_buf.clear();
    ed.redraw_all = true;
}

}  // namespace mivo
