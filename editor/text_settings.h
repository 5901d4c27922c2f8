// The settings an editor starts with, read through a lookup that gives the
// environment first, then the settings file (file/settings_file.h):
//
//   MIVO_CHARSET  UTF-8 or CP437: how the bytes of a line are characters on
//                 the screen. Unset, the locale decides (LC_ALL, LC_CTYPE,
//                 LANG, the first that is set and not empty, as the C
//                 library reads them): a UTF-8 locale gives UTF-8, any
//                 other (C, POSIX, a Latin-1 one) code page 437
//   MIVO_NEWLINE  LF (the default) or CRLF: the line ends of buffers that
//                 did not come from a file
//   MIVO_TAB_WIDTH         1 to 16 (default 4), as Ctrl-T sets it
//   MIVO_INDENT            tabs (default) or spaces: how buffers indent
//   MIVO_INSERT            on (default) or off: insert or overwrite (Ins)
//   MIVO_AUTOINDENT        on (default) or off (Alt-I)
//   MIVO_SEARCH_CASE       exact (default) or ignore (Ctrl-S)
//   MIVO_SEARCH_DIRECTION  down (default) or up (Ctrl-D)
//   MIVO_EDITORCONFIG      on (default) or off: a project's .editorconfig
//   MIVO_SCREEN            PC: the PC's 80 columns, whatever the terminal's
//                          width (default: all of it)
//
// Either case is accepted, UTF8 for UTF-8; an empty value is as if unset.
// Every name is in editor/setting_names.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace mivo {

struct editor;

// True for UTF-8, false for CP437, nullopt for anything else.
std::optional<bool> parse_charset(std::string_view text);
// True for LF, false for CRLF, nullopt for anything else.
std::optional<bool> parse_newline(std::string_view text);
// 1 to 16.
std::optional<int> parse_tab_width(std::string_view text);
// True for spaces, false for tabs.
std::optional<bool> parse_indent(std::string_view text);
// True for ignore, false for exact.
std::optional<bool> parse_search_case(std::string_view text);
// True for up, false for down.
std::optional<bool> parse_search_direction(std::string_view text);
// True for PC (either case): the PC's own way (MIVO_SCREEN, MIVO_TABS).
std::optional<bool> parse_pc_choice(std::string_view text);
// Whether a locale name (C.UTF-8, en_US.utf8, de_DE.UTF-8@euro, or a bare
// UTF-8 as macOS sets LC_CTYPE) names the UTF-8 character set.
bool locale_is_utf8(std::string_view name);

inline constexpr int max_tab_width = 16;

struct text_settings {
    bool utf8_text = true;
    bool new_lines_lf = true;
    // Where the character set came from: "MIVO_CHARSET", the locale
    // variable with its value ("LANG=C.UTF-8"), or empty for no locale set.
    std::string charset_source;
    int tab_width = 4;
    bool indent_with_spaces = false;
    bool insert_mode = true;
    bool auto_indent = true;
    bool ignore_case = false;
    bool search_up = false;
    bool use_editorconfig = true;
    bool pc_screen = false;
    // A setting that is present but not understood (it is then left at its
    // default): its one-line complaint; empty when all was well.
    std::string complaint;
};

text_settings read_text_settings(env_lookup lookup);

// What --help says about the settings in use, one line.
std::string describe_text_settings(const text_settings& settings);

void apply_text_settings(editor& ed, const text_settings& settings);
// The same, read through the lookup, which the editor then keeps for the
// settings it reads later (MIVO_PRINTER); returns the complaint.
std::string apply_text_settings(editor& ed, env_lookup lookup);

}  // namespace mivo
