#include "edit/replace.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/editor.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "edit/line_edit.h"
#include "edit/search.h"
#include "screen/video.h"
#include "text/buffer.h"
#include "text/motion.h"
#include "text/window.h"

namespace mivo {

namespace {

// line_store_char stores by insert_mode; a replacement chooses the mode
// itself, and the user's mode (with its cursor shape) comes back afterwards.
class insert_mode_as {
public:
    insert_mode_as(editor& ed, bool insert) : ed_(ed), saved_(ed.insert_mode) {
        ed.insert_mode = insert;
    }
    ~insert_mode_as() { ed_.insert_mode = saved_; }
    insert_mode_as(const insert_mode_as&) = delete;
    insert_mode_as& operator=(const insert_mode_as&) = delete;

private:
    editor& ed_;
    bool saved_;
};

int text_length(const std::string& text) { return static_cast<int>(std::strlen(text.c_str())); }

// The capacity the line reaches when count characters are inserted into it
// one by one (line_store_char grows a full room by 8).
std::uint16_t capacity_after_inserts(const text_line* line, int count) {
    int capacity = line->capacity;
    for (int length = line_length(line); count > 0; ++length, --count)
        if (capacity <= length + 1) capacity += 8;
    return static_cast<std::uint16_t>(capacity);
}

// The window is shown at once with the cursor on the match, before the text
// under it changes.
void show_found(editor& ed) {
    const edit_buffer& b = *ed.cur_buffer;
    draw_window(ed, b.top_line, b.hscroll);
    set_cursor(ed, ed.current_window().top_row + b.cursor_row, b.cursor_col);
    show_message(ed, msg::found);
}

}  // namespace

// The result is that of deleting old_text and inserting new_text from its
// last character to its first at the cursor, but the steps are ordered so
// that nothing changes unless all of it can be done: the characters the two
// texts share in length are overwritten, then the surplus of old_text is
// deleted or that of new_text inserted into room taken beforehand.
void replace_found(editor& ed, const std::string& old_text, const std::string& new_text) {
    edit_buffer& b = *ed.cur_buffer;
    text_line* line = b.cur_line;
    const int at = b.cur_index;
    const int length = line_length(line);
    const int old_count = std::min(text_length(old_text), length - at);
    const int new_count = text_length(new_text);
    // A match may end with the line's newline: deleting it joins the next line on.
    const bool takes_newline = old_count > 0 && at + old_count == length;
    const int plain = old_count - (takes_newline ? 1 : 0);
    text_line* const next = line->next_line;
    const int rest = !takes_newline ? length - at - old_count : next ? line_length(next) : 1;
    const int inserted = new_count - plain;
    if (inserted > 0 && at + new_count + rest > full_line_length) {
        show_message(ed, msg::no_memory);
        return;
    }
    if (takes_newline && next) {
        delete_char(ed, line, length - 1);
        if (line->next_line == next) {  // no memory for the joined line
            show_message(ed, msg::no_memory);
            return;
        }
    }
    if (inserted > 0) {
        const std::uint16_t room = capacity_after_inserts(line, inserted);
        if (room != line->capacity && !resize_line(ed, line, room)) {
            show_message(ed, msg::no_memory);
            return;
        }
    }
    const char* text = new_text.c_str();
    const int shared = std::min(plain, new_count);
    {
        insert_mode_as overwrite(ed, false);
        for (int i = 0; i < shared; ++i) line_store_char(ed, line, at + i, text[i]);
    }
    for (int i = shared; i < plain; ++i) delete_char(ed, line, at + shared);
    {
        insert_mode_as insert(ed, true);
        for (int i = new_count - 1; i >= shared; --i) line_store_char(ed, line, at + shared, text[i]);
    }
    draw_cur_line(ed);
}

void search_replace_command(editor& ed) {
    if (!ask_search_text(ed)) return;
    prompt_line(ed, 18, 62, false, ed.replace_text, msg::replace_with);
    if (!ed.replace_text.empty() && ed.replace_text[0] == prompt_escaped) {
        show_message(ed, msg::help_hint);
        ed.replace_text.clear();
        return;
    }
    replace_again_command(ed);
}

void replace_again_command(editor& ed) {
    if (!search_text_set(ed)) return;
    edit_buffer& b = *ed.cur_buffer;
    show_message(ed, msg::searching);
    push_position(ed);
    if (!find_text(ed, b.cur_line, ed.search_text, b.cur_index + 1, ed.search_up)) {
        show_message(ed, msg::not_found);
        return;
    }
    show_found(ed);
    replace_found(ed, ed.search_text, ed.replace_text);
}

// Starts at the cursor itself: after a replacement the cursor stands on the
// first character of the replacement text.
void reverse_replace_command(editor& ed) {
    if (ed.search_text.empty()) return;
    edit_buffer& b = *ed.cur_buffer;
    show_message(ed, msg::searching);
    if (!find_text(ed, b.cur_line, ed.replace_text, b.cur_index, ed.search_up)) {
        show_message(ed, msg::not_found);
        return;
    }
    show_found(ed);
    replace_found(ed, ed.replace_text, ed.search_text);
}

}  // namespace mivo
