#include "commands/blocks.h"

#include <cstdint>
#include <optional>

#include "editor/editor.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "commands/deletion.h"
#include "commands/line_edit.h"
#include "commands/registers.h"
#include "core/video.h"
#include "text/buffer.h"
#include "file/save.h"
#include "commands/files.h"
#include "commands/positions.h"

namespace mivo {

namespace {

struct block_span {
    text_line* first;
    text_line* last;
    std::int32_t first_no;
    std::int32_t count;
};

// How many lines below the cursor's line the anchor stands (negative: above
// it), searched outward from the cursor's line in both directions at once,
// so the cost is the block's size. Nothing when the anchor is not in the
// chain at all.
std::optional<std::int32_t> anchor_offset(const edit_buffer& b, const text_line* cursor) {
    if (!b.block_anchor) return std::nullopt;
    const text_line* up = cursor;
    const text_line* down = cursor;
    for (std::int32_t k = 0; up || down; ++k) {
        if (down == b.block_anchor) return k;
        if (up == b.block_anchor) return -k;
        if (down) down = down->next_line;
        if (up) up = up->prev_line;
    }
    return std::nullopt;
}

// The marks are cleared; with announce, message 0 replaces the menu's.
void end_block(editor& ed, bool announce) {
    edit_buffer& b = *ed.cur_buffer();
    b.block_anchor = nullptr;
    b.block_end = nullptr;
    b.block_anchor_no = 0;
    ed.redraw_all = true;
    if (announce) show_message(ed, msg::help_hint);
}

void delete_block(editor& ed, const block_span& span) {
    text_view& v = ed.view();
    show_message(ed, msg::deleting_lines);
    v.cur_line = span.first;
    v.cur_line_no = span.first_no;
    for (std::int32_t i = 0; i < span.count; ++i) delete_line(ed, v.cur_line);
    // The line after the block stays on the cursor's row where the text
    // above it allows.
    v.top_line = v.cur_line;
    int moved = 0;
    while (moved < v.cursor_row && v.top_line->prev_line) {
        v.top_line = v.top_line->prev_line;
        ++moved;
    }
    v.cursor_row = moved;
    ed.redraw_all = true;
}

// Copy (and for a move, delete) into the register the next key names. A
// key that is no digit ends the command with the marks left as they are;
// a copy cut short leaves the text alone and message 7 on the row.
void copy_block(editor& ed, const block_span& span, bool move) {
    const int n = read_register_number(ed);
    show_message(ed, msg::help_hint);
    if (n < 0) {
        ed.redraw_all = true;
        return;
    }
    if (copy_to_register(ed, span.first, span.last, n) != copy_result::whole) {
        end_block(ed, false);
        return;
    }
    if (move) delete_block(ed, span);
    end_block(ed, true);
    offer_register_to_clipboard(ed, n);
}

void save_block(editor& ed, const block_span& span) {
    ed.redraw_all = true;  // the block is no longer shown marked
    const std::optional<std::string> name = prompt_name(ed, 12, ed.previous_answer, msg::save_to);
    if (!has_answer(name)) {
        ed.previous_answer.clear();
        show_message(ed, msg::help_hint);
        return;
    }
    ed.previous_answer = *name;
    if (!may_write_to_new_name(ed, *name)) return;
    show_message(ed, msg::saving_block);
    hide_cursor(ed);
    save_file(ed.files, *name, span.first, span.last, line_ends_of(*ed.cur_buffer()));
}

void run_block_menu(editor& ed, const block_span& span) {
    for (;;) {
        show_message(ed, msg::block_menu);
        hide_cursor(ed);
        int choice = get_key(ed);
        if (choice >= 'a' && choice <= 'z') choice -= 'a' - 'A';
        switch (choice) {
        case key::enter:
        case key::esc: end_block(ed, true); return;
        case 'C': copy_block(ed, span, false); return;
        case 'M': copy_block(ed, span, true); return;
        case 'D':
            delete_block(ed, span);
            end_block(ed, true);
            return;
        case 'S': save_block(ed, span); return;
        default: break;
        }
    }
}

void start_block(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    b.block_anchor_no = v.cur_line_no;
    b.block_anchor = v.cur_line;
    b.block_on = true;
    show_message(ed, msg::defining_block);
    draw_cur_line(ed);
}

void finish_block(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    b.block_on = false;
    b.block_end = v.cur_line;
    const std::optional<std::int32_t> offset = anchor_offset(b, v.cur_line);
    if (!offset) {
        end_block(ed, true);
        return;
    }
    b.block_anchor_no = v.cur_line_no + *offset;
    const block_span span = *offset >= 0
        ? block_span{v.cur_line, b.block_anchor, v.cur_line_no, *offset + 1}
        : block_span{b.block_anchor, v.cur_line, b.block_anchor_no, 1 - *offset};
    run_block_menu(ed, span);
}

}  // namespace

void define_block(editor& ed) {
    if (ed.cur_buffer()->block_on)
        finish_block(ed);
    else
        start_block(ed);
}

void define_block_command(editor& ed) {
    push_position(ed);
    define_block(ed);
}

}  // namespace mivo
