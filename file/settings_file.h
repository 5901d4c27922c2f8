// The user's settings file: $XDG_CONFIG_HOME/mivo/settings, else
// ~/.config/mivo/settings. Each line is a setting under the name it has in
// the environment (editor/setting_names.h lists them), a comment or blank:
//
//   # Mivo's settings             a comment: # first on the line
//   MIVO_TAB_WIDTH=8              NAME=value
//   MIVO_CHARSET = CP437          blanks around the name and the value go
//   MIVO_PRINTER="lpr -P laser"   as does one pair of quotes around the value
//
// A line that is none of these (no =, an unknown name, a value the setting
// does not take) is left out and named; the rest applies, a later line of
// a name over an earlier one. The environment wins over the file.
//
// The file is the user's own: one that another user owns, or that others may
// write (a group-writable one only where the group is the user's own), is
// not read at all, nor one in such a directory; so a setting that names a
// command (MIVO_PRINTER) can only be the user's.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment.h"

namespace mivo {

struct settings_file {
    std::string path;  // where it was looked for; empty: neither variable names a place
    bool found = false;
    std::vector<std::pair<std::string, std::string>> values;  // in the file's order
    struct bad_line {
        int line;         // from 1
        std::string why;  // "MIVO_TAB_WIDTH must be a number from 1 to 16"
    };
    std::vector<bad_line> bad_lines;
    std::string refused;  // why the file was not read at all; empty: it was, or is not there

    // The value of the last good line of that name; nullptr when none.
    const char* find(std::string_view name) const;
    // What the message row says at start-up about lines left out or a file
    // not read; empty when nothing is wrong.
    std::string message() const;
    // What --help says: where the file is and how it went, a line or more.
    std::string describe() const;
};

// What is wrong with NAME=value; empty when nothing is.
using setting_check = std::string (*)(std::string_view name, std::string_view value);

settings_file parse_settings(std::string_view text, setting_check check);
// $XDG_CONFIG_HOME/mivo/settings when XDG_CONFIG_HOME is an absolute path,
// else $HOME/.config/mivo/settings; empty when neither says.
std::string settings_file_path(env_lookup environment);
// Absent is not a fault: an empty settings_file with found false.
settings_file read_settings_file(const std::string& path, setting_check check);

}  // namespace mivo
