// The help screen: F1 shows the 25 rows of the help file over the whole
// screen until the next key. On a screen of fewer rows Up, Down, PgUp and
// PgDn scroll it and any other key ends it. The help text is not part of the program; it is
// looked for in the current directory, along PATH, and then where the editor
// itself is installed, so one copy serves every working directory.
#pragma once

#include <string>
#include <vector>

namespace mivo {

struct console;
struct frame_set;
struct help_state;

inline constexpr const char* help_file_name = "MIVO.HLP";
inline constexpr int help_rows = 25;
inline constexpr int help_cols = 80;
// 25 lines of 80 characters, each followed by one line end.
inline constexpr int help_bytes = help_rows * (help_cols + 1);

// Directories searched after the current directory and PATH: the directory of
// the executable (a build tree), the data directory beside its bin directory
// (an installed tree, wherever it now lies), then the configured data directory.
// A help_state starts with them.
std::vector<std::string> installed_help_dirs();

// The help file to open: MIVO.HLP in the current directory, else the first
// regular file of that name in the directories of `path` (split at ':') and
// then of `later_dirs`; empty when there is none.
std::string find_help_file(const char* path, const std::vector<std::string>& later_dirs);

// Shows the help text over frame_full until it is ended; false (message 45,
// the screen as it was) when there is no help file or no memory to read it.
// The idle work must not draw over the text meanwhile (the clock is the
// caller's to stop).
bool show_help(console& con, frame_set& frames, const help_state& help);

}  // namespace mivo
