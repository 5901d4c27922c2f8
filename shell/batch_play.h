// mivo --play MACROFILE:N [--times K] FILE...: a keyboard macro played over
// files with no terminal, as a batch tool.
//
// Each file gets an editor of its own on a machine that reads no terminal
// and draws nowhere (platform/headless_machine.h, its screen in memory). The
// file is loaded as start-up loads it (FILE:LINE puts the cursor there), the
// macro file is loaded into the registers, and register N is played as Alt-N
// plays it, through the command loop, K times (0: until a search in it finds
// nothing, which also ends that playback at once, or a playback changes
// nothing). Then a file whose buffer changed is saved as Alt-F2 saves it.
//
// Nobody is there to answer: a dialog that waits for a key once the macro's
// keys are used up gets N (No), then Esc, and one that still waits stops the
// file unsaved. Shell escapes run nothing. One line per file tells what
// happened:
//
//   NAME: saved | unchanged | closed by the macro
//   NAME: not saved, No to: QUESTION | not saved: MESSAGE
//   NAME: MESSAGE                (the file could not be loaded: not played)
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "shell/command_line.h"

namespace mivo {

struct play_settings {
    std::uint64_t memory = 0;         // the budget of each file's editor
    env_lookup environment = nullptr;  // MIVO_CHARSET, MIVO_NEWLINE
};

// Whether the macro file holds register N; else what is wrong with it, in
// one line.
std::string check_play_macro(const play_request& play, const play_settings& settings);

// Plays over every file in turn, handing each file's line to `tell` as soon
// as it is done. Returns true when every file went through (saved, or
// unchanged).
bool play_over_files(const play_request& play, const std::vector<start_file>& files,
                     const play_settings& settings, const std::function<void(const std::string&)>& tell);

}  // namespace mivo
