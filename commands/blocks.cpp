#include "commands/blocks.h"

#include <algorithm>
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
    std::int32_t first_no;
    std::int32_t count;
    std::int32_t last_no() const { return first_no + count - 1; }
};

// How many lines below the cursor's line the anchor stands (negative: above
// it); nothing when there is no anchor.
std::optional<std::int32_t> anchor_offset(const edit_buffer& b, std::int32_t cursor) {
    if (b.block_anchor_no < 1 || b.block_anchor_no > b.line_count()) return std::nullopt;
    return b.block_anchor_no - cursor;
}

// The marks are cleared; with announce, message 0 replaces the menu's.
void end_block(editor& ed, bool announce) {
    edit_buffer& b = *ed.cur_buffer();
    b.block_end_no = 0;
    b.block_anchor_no = 0;
    ed.redraw_all = true;
    if (announce) show_message(ed, msg::help_hint);
}

void delete_block(editor& ed, const block_span& span) {
    text_view& v = ed.view();
    show_message(ed, msg::deleting_lines);
    v.cur_line_no = span.first_no;
    for (std::int32_t i = 0; i < span.count; ++i) delete_line(ed);
    // The line after the block stays on the cursor's row where the text
    // above it allows.
    v.cursor_row = std::min(v.cursor_row, v.cur_line_no - 1);
    v.top_no = v.cur_line_no - v.cursor_row;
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
    if (copy_to_register(ed, span.first_no, span.last_no(), n) != copy_result::whole) {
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
    save_file(ed.files, *name, *ed.cur_buffer(), span.first_no, span.last_no());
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
    b.block_on = true;
    show_message(ed, msg::defining_block);
    draw_cur_line(ed);
}

void finish_block(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    text_view& v = ed.view();
    b.block_on = false;
    b.block_end_no = v.cur_line_no;
    const std::optional<std::int32_t> offset = anchor_offset(b, v.cur_line_no);
    if (!offset) {
        end_block(ed, true);
        return;
    }
    const block_span span = *offset >= 0 ? block_span{v.cur_line_no, *offset + 1}
                                         : block_span{b.block_anchor_no, 1 - *offset};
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
