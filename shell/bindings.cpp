/*
 * Finds the command for a key code and runs it. The rows of the key table are turned, while the
 * program is built, into a 256-entry array indexed by code, so a lookup is one array read and a
 * bad table never gets as far as running. Each lookup goes through binding_of, which answers null
 * for a code without a row. dispatch_key builds on that: a row with a command runs it, with the
 * mouse pointer hidden around it if the row says so, and other codes are typed or dropped as
 * types_text decides.
 */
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

using namespace key_flag;

// A row with its command's name as the source spells it.
#define MIVO_KEY(code, run, name, help, ...) key_binding{code, run, #run, name, help, __VA_ARGS__}
// A key with no command: it types its code.
#define MIVO_TYPED_KEY(code, name, help) key_binding{code, nullptr, {}, name, help}

// Row order plays no part in finding a key, since make_rows_by_code sorts the rows into place by
// code; it is only the order in which key_bindings() hands them out. A row that names no flags
// gets 0 from the default in key_binding. The command's name is the argument's own text, so the
// Alt-0 row carries "execute_register<0>", and renaming a command changes that text too.
constexpr key_binding bindings[] = {
    // Files
    MIVO_KEY(key::f2, save_and_close, "F2", "Save & close", hides_pointer | closes_buffer),
    MIVO_KEY(key::alt_f2, save_and_keep, "Alt-F2", "Save, go on", hides_pointer),
    MIVO_KEY(key::f3, load_file_command, "F3", "Load a file", hides_pointer),
    MIVO_KEY(key::shift_f3, insert_file_command, "Shift-F3", "Insert a file", hides_pointer),
    MIVO_KEY(key::alt_p, print_buffer, "Alt-P", "Print buffer", hides_pointer),
    // Buffers and windows
    MIVO_KEY(key::alt_f3, open_empty_buffer, "Alt-F3", "New buffer", hides_pointer),
    MIVO_KEY(key::f4, close_buffer_command, "F4", "Close buffer", hides_pointer | closes_buffer),
    MIVO_KEY(key::f9, next_buffer, "F9", "Next/previous"),
    MIVO_KEY(key::alt_f9, previous_buffer, "Alt-F9", "Next/previous"),
    MIVO_KEY(key::ctrl_f9, pick_buffer, "Ctrl-F9", "Pick a buffer", hides_pointer),
    MIVO_KEY(key::alt_r, rename_buffer, "Alt-R", "Rename buffer"),
    MIVO_KEY(key::alt_o, split_or_zoom, "Alt-O", "Split/unsplit"),
    MIVO_KEY(key::alt_j, other_window, "Alt-J", "Other window"),
    // Leaving
    MIVO_KEY(key::alt_x, leave_editor, "Alt-X", "Exit Mivo", leaves_editor),
    MIVO_KEY(key::ctrl_c, ask_to_quit, "Ctrl-C", "Quit (asks)", leaves_editor),
    MIVO_KEY(key::f10, run_dos_command, "F10", "Shell command"),
    MIVO_KEY(key::alt_f10, run_dos_shell, "Alt-F10", "Shell"),
    // Keyboard macros
    MIVO_KEY(key::alt_m, macro_menu, "Alt-M", "Macro menu\nEnd recording", hides_pointer),
    MIVO_KEY(key::alt_digit(0), execute_register<0>, "Alt-0", "Play a macro"),
    MIVO_KEY(key::alt_digit(1), execute_register<1>, "Alt-1", "Play a macro"),
    MIVO_KEY(key::alt_digit(2), execute_register<2>, "Alt-2", "Play a macro"),
    MIVO_KEY(key::alt_digit(3), execute_register<3>, "Alt-3", "Play a macro"),
    MIVO_KEY(key::alt_digit(4), execute_register<4>, "Alt-4", "Play a macro"),
    MIVO_KEY(key::alt_digit(5), execute_register<5>, "Alt-5", "Play a macro"),
    MIVO_KEY(key::alt_digit(6), execute_register<6>, "Alt-6", "Play a macro"),
    MIVO_KEY(key::alt_digit(7), execute_register<7>, "Alt-7", "Play a macro"),
    MIVO_KEY(key::alt_digit(8), execute_register<8>, "Alt-8", "Play a macro"),
    MIVO_KEY(key::alt_digit(9), execute_register<9>, "Alt-9", "Play a macro"),
    // Moving
    MIVO_KEY(key::up, line_up, "Up", "Char and line"),
    MIVO_KEY(key::down, line_down, "Down", "Char and line"),
    MIVO_KEY(key::left, cursor_left, "Left", "Char and line"),
    MIVO_KEY(key::right, cursor_right, "Right", "Char and line"),
    MIVO_KEY(key::ctrl_left, word_left, "Ctrl-Left", "Word left"),
    MIVO_KEY(key::ctrl_right, word_right_command, "Ctrl-Right", "Word right"),
    MIVO_KEY(key::home, cursor_to_line_start, "Home", "Line start/end"),
    MIVO_KEY(key::end, cursor_to_line_end, "End", "Line start/end"),
    MIVO_KEY(key::pgup, page_up_command, "PgUp", "Page up/down"),
    MIVO_KEY(key::pgdn, page_down_command, "PgDn", "Page up/down"),
    MIVO_KEY(key::ctrl_pgup, half_page_up_command, "Ctrl-PgUp", "Half a page"),
    MIVO_KEY(key::ctrl_pgdn, half_page_down_command, "Ctrl-PgDn", "Half a page"),
    MIVO_KEY(key::ctrl_home, jump_to_buffer_start, "Ctrl-Home", "Start of text"),
    MIVO_KEY(key::ctrl_end, jump_to_buffer_end, "Ctrl-End", "End of text"),
    MIVO_KEY(key::alt_g, go_to_line_command, "Alt-G", "Go to line"),
    MIVO_KEY(key::ctrl_g, pop_position_command, "Ctrl-G", "Back to last"),
    MIVO_KEY(key::alt_b, match_bracket_command, "Alt-B", "Match bracket"),
    // Typing
    MIVO_KEY(key::ins, toggle_insert, "Ins", "Insert on/off"),
    MIVO_KEY(key::tab, insert_tab, "Tab", "Tab, new line"),
    MIVO_KEY(key::enter, break_line, "Enter", "Tab, new line"),
    MIVO_KEY(key::alt_i, toggle_auto_indent, "Alt-I", "Auto-indent"),
    MIVO_KEY(key::ctrl_t, set_tab_width, "Ctrl-T", "Tab width 2-9", hides_pointer),
    MIVO_KEY(key::alt_v, verbatim_prefix, "Alt-V", "Next key typed"),
    MIVO_TYPED_KEY(key::ctrl_l, "Ctrl-L", "Form feed"),
    // Deleting
    MIVO_KEY(key::backspace, delete_left, "Backspace", "Char left/here"),
    MIVO_KEY(key::del, delete_at_cursor, "Del", "Char left/here"),
    MIVO_KEY(key::alt_l, delete_line_command, "Alt-L", "Line"),
    MIVO_KEY(key::alt_w, delete_word, "Alt-W", "Word"),
    MIVO_KEY(key::alt_e, delete_to_end, "Alt-E", "To line end"),
    MIVO_KEY(key::ctrl_e, delete_to_start, "Ctrl-E", "To line start"),
    MIVO_KEY(key::alt_d, delete_menu, "Alt-D", "Delete menu", hides_pointer),
    MIVO_KEY(key::alt_u, undelete_command, "Alt-U", "Undelete line"),
    MIVO_KEY(key::ctrl_z, undo_command, "Ctrl-Z", "Undo, redo"),
    MIVO_KEY(key::ctrl_y, redo_command, "Ctrl-Y", "Undo, redo"),
    // Blocks of lines
    MIVO_KEY(key::f7, define_block_command, "F7", "Mark a block", hides_pointer),
    MIVO_KEY(key::esc, cancel_block, "Esc", "Stop marking"),
    MIVO_KEY(key::f8, insert_register_command, "F8", "Put register", hides_pointer),
    MIVO_KEY(key::alt_f8, clear_register_command, "Alt-F8", "Empty register"),
    // Search
    MIVO_KEY(key::alt_s, search_command, "Alt-S", "Find, again"),
    MIVO_KEY(key::alt_a, search_again_command, "Alt-A", "Find, again"),
    MIVO_KEY(key::f5, search_replace_command, "F5", "Replace, again"),
    MIVO_KEY(key::f6, replace_again_command, "F6", "Replace, again"),
    MIVO_KEY(key::alt_f6, reverse_replace_command, "Alt-F6", "Replace back"),
    MIVO_KEY(key::ctrl_r, replace_all_command, "Ctrl-R", "Replace all"),
    MIVO_KEY(key::ctrl_s, toggle_ignore_case, "Ctrl-S", "Case, dir"),
    MIVO_KEY(key::ctrl_d, toggle_search_up, "Ctrl-D", "Case, dir"),
    // Tools
    MIVO_KEY(key::f1, help_command, "F1", "This help", hides_pointer),
    MIVO_KEY(key::alt_c, calculator_command, "Alt-C", "Calculator", hides_pointer),
    MIVO_KEY(key::alt_t, ascii_table_command, "Alt-T", "ASCII table", hides_pointer),
    MIVO_KEY(key::ctrl_v, key_code_command, "Ctrl-V", "Show key code"),
    MIVO_KEY(key::alt_k, toggle_clock, "Alt-K", "Clock on/off"),
    MIVO_KEY(key::alt_n, toggle_snow_check, "Alt-N", "Snow checking"),
};

#undef MIVO_KEY
#undef MIVO_TYPED_KEY

// Starts with 256 null pointers and fills in one for each row, so a code without a row stays null,
// which is what binding_of reports. The pointers lead into bindings, which is static, so they stay
// valid for the whole run.
constexpr std::array<const key_binding*, 256> make_rows_by_code() {
    std::array<const key_binding*, 256> rows{};
    for (const key_binding& b : bindings) {
        // This check must come before the array is indexed: a code of 256 would otherwise be one
        // past the last entry.
        if (b.code < 0 || b.code > 255) throw "a key code is a byte";
        // A pointer already here means an earlier row has the same code. Without the check the
        // later row would silently replace it, and the first key's command could no longer be
        // reached.
        if (rows[b.code]) throw "two rows for one key code";  // stops the build
        rows[b.code] = &b;
    }
    return rows;
}

// Being constexpr is what forces the function to run during the build, where a throw is a compile
// error. As an ordinary variable it could be filled at start-up instead, and a bad row would then
// throw in the running program.
constexpr std::array<const key_binding*, 256> rows_by_code = make_rows_by_code();

}  // namespace

// The span looks straight at the static table, so a caller may keep it, and pointers to its rows,
// for as long as the program runs.
std::span<const key_binding> key_bindings() { return bindings; }

// Any int may be asked for: the range test runs before the index, so -1 or 300 gives null just as
// an unbound code does.
const key_binding* binding_of(int code) { return code >= 0 && code < 256 ? rows_by_code[code] : nullptr; }

// Null has two meanings here: the code has no row, or its row has no command, as with Ctrl-L. A
// caller that must tell them apart needs binding_of.
command binding_for(int code) {
    const key_binding* row = binding_of(code);
    return row ? row->run : nullptr;
}

// A row decides before the number does. Ctrl-L is text because its row has no command, Tab is not
// because its row has one. Without a row the number decides: 97 is text, 7 would not be, and
// neither is -1.
bool types_text(int code) {
    const key_binding* row = binding_of(code);
    return row ? !row->run : code > 31;
}

void dispatch_key(editor& ed, int code) {
    const key_binding* row = binding_of(code);
    // Both cases without a command meet here, and the row pointer is tested first because run can
    // only be read from a row that exists.
    if (!row || !row->run) {
        // An unbound code of 31 or below fails this test, so the key does nothing at all.
        if (types_text(code)) type_key(ed, code);
        return;
    }
    // Only hides_pointer is acted on here. The other two flags change nothing in how the command
    // is run; they describe it to whoever reads the rows.
    const bool hide = row->flags & key_flag::hides_pointer;
    if (hide) mouse_hide(ed);
    // The command may close the current buffer, as the F4 row's flag says. The row is part of the
    // static table and hide is already a local copy, so nothing after this call depends on that
    // buffer.
    row->run(ed);
    // Pairs with the mouse_hide above under the same condition, so each hide is followed by one
    // show when the command returns.
    if (hide) mouse_show(ed);
}

// Clicks have no key code and so no row; their command is kept in the editor instead. start_up
// calls this before anything else, so the action is in place before the mouse is first polled.
void bind_click(editor& ed) { ed.click_action = click_to_cursor; }

}  // namespace mivo
