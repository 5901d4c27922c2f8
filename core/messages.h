// The message row (the row above the current window's status row) and the
// fixed texts shown there by number: the classic 67, undo's two, then those of
// the file guards. The numbers are the texts' places in the table; code names
// them.
#pragma once

#include <cstdint>
#include <string_view>

namespace mivo {

struct console;

enum class msg : std::uint8_t {
    help_hint = 0,  // 0
    file_to_load,  // 1
    loading_file,  // 2
    saving_file,  // 3
    text_to_search,  // 4
    searching,  // 5
    file_truncated,  // 6
    no_memory,  // 7
    found,  // 8
    not_found,  // 9
    rename_buffer,  // 10
    abandon_edits,  // 11
    copying_text,  // 12
    insert_on,  // 13
    insert_off,  // 14
    go_to_line,  // 15
    file_not_found,  // 16
    file_loaded,  // 17
    error_opening_file,  // 18
    disk_full,  // 19
    removing_buffer,  // 20
    buffer_removed,  // 21
    file_saved,  // 22
    buffer_opened,  // 23
    replace_with,  // 24
    buffer_to_open,  // 25
    defining_block,  // 26
    block_menu,  // 27
    register_number,  // 28
    deleting_lines,  // 29
    enter_tab_value,  // 30
    tabs_changed,  // 31
    next_verbatim,  // 32
    graphic_mode,  // 33
    macro_menu,  // 34
    define_macro_register,  // 35
    execute_macro_register,  // 36
    macro_recording,  // 37
    macro_playing,  // 38
    macro_defined,  // 39
    dos_command,  // 40
    autoindent_on,  // 41
    autoindent_off,  // 42
    macro_not_defined,  // 43
    register_empty,  // 44
    help_not_available,  // 45
    ctrl_c_quit,  // 46
    loading_file_names,  // 47
    no_such_directory,  // 48
    saving_block,  // 49
    save_to,  // 50
    delete_menu,  // 51
    ignore_case_on,  // 52
    ignore_case_off,  // 53
    search_up,  // 54
    search_down,  // 55
    not_a_macro_file,  // 56
    macro_file_loaded,  // 57
    brackets_not_balanced,  // 58
    undelete_empty,  // 59
    truncate_file,  // 60
    snow_on,  // 61
    snow_off,  // 62
    window_hint,  // 63
    enter_key_combination,  // 64
    save_macro_name,  // 65
    macro_file_saved,  // 66
    nothing_to_undo,  // 67
    nothing_to_redo,  // 68
    // What guards the user's files.
    lossy_load,  // 69
    save_lossy,  // 70
    file_unreadable,  // 71
    save_unread,  // 72
    file_exists,  // 73
    changed_on_disk,  // 74
    removed_from_disk,  // 75
    recovery_newer,  // 76
    not_saved,  // 77
    // Replacing every match at once: the figures go before the texts.
    replacing,  // 78
    replacement_made,  // 79
    replacements_made,  // 80
    // 81 and 82 told of lines left alone for the PC's 509-character limit;
    // lines have no limit now, so they are never shown, but keep their numbers.
    line_too_long,  // 81
    lines_too_long,  // 82
    stopped_by_key,  // 83
    // Today's text.
    not_utf8,  // 84
    not_a_text_character,  // 85
    // A paste's figure goes before them.
    char_left_out,  // 86
    chars_left_out,  // 87
    clipboard_too_large,  // 88
    // What the journals of unsaved work say.
    journal_recover,  // 89
    journal_recover_elsewhere,  // 90
    journal_in_use,  // 91
    journal_recovered,  // 92
    journal_kept,  // 93
    journal_out_of_date,  // 94
    journal_partly_recovered,  // 95
    journal_not_kept,  // 96
    // Followed by where a copy of a file's old text is.
    interrupted_save_copy,  // 97
    save_failed_copy_kept,  // 98
    // A load that could not be read to its end.
    load_stopped_by_key,  // 99
    stream_stopped,  // 100
    // A playback that played registers itself, stopped at the limit.
    macro_stopped_at_limit,  // 101
    // Followed by where a copy of the file's old text is.
    interrupted_save_journal_kept,  // 102
    // Followed by a figure.
    journal_recovered_cut,  // 103
    // Followed by a path.
    journal_renamed_here,  // 104
    journal_also_kept,  // 105
    journal_in_use_and_said,  // 106
    // What the journals cannot do.
    journal_no_place,  // 107
    // Followed by a path.
    unfinished_save,  // 108
};

inline constexpr int message_count = 109;
static_assert(static_cast<int>(msg::unfinished_save) == message_count - 1);

const char* message_text(msg m);
void show_message(console& con, msg m);
// Any text on the message row, drawn as a table text is: for messages made
// of table texts and figures.
void show_message_text(console& con, const char* text);
// The message followed by `detail` (a file's name), "..." and its end when
// the two do not fit the row.
void show_message(console& con, msg m, std::string_view detail);

}  // namespace mivo
