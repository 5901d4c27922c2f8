// Every MIVO_* setting the editor reads, in one table: its name, the values
// it takes and what it does. The environment gives them (MIVO_TAB_WIDTH=8
// mivo), and so does the settings file (file/settings_file.h), under the
// same names; the environment wins. --help lists them from here, and the
// settings file's lines are checked against it.
//
//   name                  values           read by
//   MIVO_VIDEO ...        (the terminal's) platform/environment.h
//   MIVO_PRINTER          a command        file/printer.cpp
//   MIVO_CHARSET ...      (the text's)     editor/text_settings.h
//   MIVO_TABS ...         reserved: accepted, and read by nothing yet
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mivo {

struct setting_name {
    const char* name;
    const char* values;  // what a message says the value must be: "on or off"
    const char* effect;  // one line of --help
    bool (*valid)(std::string_view value);
};

std::span<const setting_name> setting_names();
const setting_name* find_setting(std::string_view name);

// What is wrong with NAME=value as a line of the settings file; empty when
// nothing is ("MIVO_TAB_WIDTH must be a number from 1 to 16").
std::string check_setting(std::string_view name, std::string_view value);

// The settings as --help lists them, a line or two each.
std::string describe_setting_names();

// What on, off and the like say: nullopt for anything else. Either case.
std::optional<bool> parse_on_off(std::string_view text);

}  // namespace mivo
