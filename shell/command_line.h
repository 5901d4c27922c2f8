// What the command line asks for.
//
//   mivo [--help] [--version] [--recover] [--] [+LINE] [FILE[:LINE[:COL]]]... [-]
//   mivo --play MACROFILE:N [--times K] FILE...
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

// --play: macro register `macro` of the macro file, `times` times over each
// file (0: until a search in it finds nothing or the text stops changing).
struct play_request {
    std::string macro_file;
    int macro = 0;
    long times = 1;
};

struct command_line {
    enum class action { edit, play, help, version, recover, error };
    action what = action::edit;
    std::vector<start_file> files;  // standard input's entry has text_fd 0
    play_request play;
    std::string complaint;  // action::error: what is wrong, in one line
};

using name_exists = bool (*)(const std::string& name);
// Whether something (a file, a directory, a dangling link) has this name.
bool name_in_use(const std::string& name);

command_line read_command_line(const std::vector<std::string>& args, name_exists exists = name_in_use);

}  // namespace mivo
