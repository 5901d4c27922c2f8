// What the command line asks for.
//
//   mivo [--help] [--version] [--] [+LINE] [FILE[:LINE[:COL]]]... [-]
//
// FILE:LINE and FILE:LINE:COL (as compilers and grep -n print them, a colon
// after them allowed) open FILE on that line and column; a name that exists
// as written, colons and all, is taken as it is. +LINE puts the cursor of
// the next file on that line (after the last file, that of the first). A
// lone - reads standard input into a new buffer; -- ends the options, and
// every argument after it is a file name as written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/command_loop.h"

namespace mivo {

struct command_line {
    enum class action { edit, help, version, error };
    action what = action::edit;
    std::vector<start_file> files;  // standard input's entry has text_fd 0
    std::string complaint;  // action::error: what is wrong, in one line
};

using name_exists = bool (*)(const std::string& name);
// Whether something (a file, a directory, a dangling link) has this name.
bool name_in_use(const std::string& name);

command_line read_command_line(const std::vector<std::string>& args, name_exists exists = name_in_use);

}  // namespace mivo
