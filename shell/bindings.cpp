#include "shell/bindings.h"

#include <array>

#include "editor/editor.h"
#include "core/keyboard.h"
#include "core/mouse.h"
#include "commands/mouse.h"
#include "commands/blocks.h"
#include "commands/brackets.h"
#include "commands/deletion.h"
#include "commands/registers.h"
#include "commands/replace.h"
#include "commands/replace_all.h"
#include "commands/search.h"
#include "commands/typing.h"
#include "commands/undelete.h"
#include "commands/undo.h"
#include "commands/tools.h"
#include "commands/settings.h"
#include "commands/macros.h"
#include "commands/escapes.h"
#include "commands/buffers.h"
#include "commands/windows.h"
#include "commands/files.h"
#include "commands/motion.h"
#include "commands/page_motion.h"
#include "commands/positions.h"
#include "commands/file_picker.h"

namespace mivo {

namespace {

struct binding {
    int code;
    command run;
};

constexpr binding bindings[] = {
    {key::ctrl_c, ctrl_c_command},
    {key::ctrl_d, toggle_search_up},
    {key::ctrl_e, delete_to_start},
    {key::ctrl_g, pop_position_command},
    {key::backspace, delete_left},
    {key::tab, insert_tab},
    {key::enter, break_line},
    {key::ctrl_r, replace_all_command},
    {key::ctrl_s, toggle_ignore_case},
    {key::ctrl_t, set_tab_width},
    {key::ctrl_v, key_code_command},
    {key::ctrl_y, redo_command},
    {key::ctrl_z, undo_command},
    {key::esc, cancel_block},
    {key::alt_9, execute_register<9>},
    {key::alt_0, execute_register<0>},
    {key::ctrl_pgup, half_page_up_command},
    {key::alt_w, delete_word},
    {key::alt_e, delete_to_end},
    {key::alt_r, rename_buffer},
    {key::alt_t, ascii_table_command},
    {key::alt_u, undelete_command},
    {key::alt_i, toggle_auto_indent},
    {key::alt_o, split_or_zoom},
    {key::alt_p, print_buffer},
    {key::alt_a, search_again_command},
    {key::alt_s, search_command},
    {key::alt_d, delete_menu},
    {key::alt_g, go_to_line_command},
    {key::alt_j, other_window},
    {key::alt_k, toggle_clock},
    {key::alt_l, delete_line_command},
    {key::alt_x, leave_editor},
    {key::alt_c, calculator_command},
    {key::alt_v, verbatim_prefix},
    {key::alt_b, match_bracket_command},
    {key::alt_n, toggle_snow_check},
    {key::alt_m, macro_menu},
    {key::f1, help_command},
    {key::f2, save_and_close},
    {key::f3, load_file_command},
    {key::f4, close_buffer_command},
    {key::f5, search_replace_command},
    {key::f6, replace_again_command},
    {key::f7, define_block_command},
    {key::f8, insert_register_command},
    {key::f9, next_buffer},
    {key::f10, run_dos_command},
    {key::home, cursor_to_line_start},
    {key::up, up_command},
    {key::pgup, page_up_command},
    {key::left, cursor_left},
    {key::right, cursor_right},
    {key::end, cursor_to_line_end},
    {key::down, down_command},
    {key::pgdn, page_down_command},
    {key::ins, toggle_insert},
    {key::del, delete_at_cursor},
    {key::shift_f3, insert_file_command},
    {key::ctrl_f9, pick_buffer},
    {key::alt_f2, save_and_keep},
    {key::alt_f3, open_empty_buffer},
    {key::alt_f6, reverse_replace_command},
    {key::alt_f8, clear_register_command},
    {key::alt_f9, previous_buffer},
    {key::alt_f10, run_dos_shell},
    {key::ctrl_left, word_left},
    {key::ctrl_right, word_right_command},
    {key::ctrl_end, ctrl_end_command},
    {key::ctrl_pgdn, half_page_down_command},
    {key::ctrl_home, ctrl_home_command},
    {key::alt_1 + 0, execute_register<1>},
    {key::alt_1 + 1, execute_register<2>},
    {key::alt_1 + 2, execute_register<3>},
    {key::alt_1 + 3, execute_register<4>},
    {key::alt_1 + 4, execute_register<5>},
    {key::alt_1 + 5, execute_register<6>},
    {key::alt_1 + 6, execute_register<7>},
    {key::alt_1 + 7, execute_register<8>},
};

// Commands with a prompt of their own, a picker or a pop-up: the mouse
// pointer is hidden while they run.
constexpr int pointer_hidden_for[] = {
    key::ctrl_t, key::alt_d, key::alt_t, key::alt_c, key::alt_m, key::f1, key::f2, key::alt_f2,
    key::f3, key::shift_f3, key::f4, key::alt_f3, key::ctrl_f9, key::f7, key::f8, key::alt_p,
};

constexpr std::array<bool, 256> make_pointer_hidden() {
    std::array<bool, 256> hidden{};
    for (int code : pointer_hidden_for) hidden[code] = true;
    return hidden;
}

constexpr std::array<bool, 256> pointer_hidden = make_pointer_hidden();

constexpr std::array<command, 256> make_table() {
    std::array<command, 256> table{};
    for (const binding& b : bindings) table[b.code] = b.run;
    return table;
}

constexpr std::array<command, 256> table = make_table();

}  // namespace

command binding_for(int code) { return code >= 0 && code < 256 ? table[code] : nullptr; }

bool types_text(int code) { return !binding_for(code) && (code > 31 || code == key::ctrl_l); }

void dispatch_key(editor& ed, int code) {
    if (command run = binding_for(code)) {
        const bool hide = pointer_hidden[code];
        if (hide) mouse_hide(ed);
        run(ed);
        if (hide) mouse_show(ed);
        return;
    }
    if (types_text(code)) type_key(ed, code);
}

void bind_click(editor& ed) { ed.click_action = click_to_cursor; }

}  // namespace mivo
