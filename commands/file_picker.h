// F3 and Shift-F3: choosing a file from a list instead of typing its name.
//
// The file picker asks on the prompt first, offering the current directory:
//   Enter at once     lists the current directory
//   a name            is the answer as typed, whether or not it exists
//   a name ending /   lists that directory
// In a list, directories show as /name and come first (/.. at their head,
// except at the root), then the files; names starting with a dot are not
// listed. Choosing a directory lists it; choosing a file ends the picker. The
// process's current directory stays wherever the user went, also when
// nothing is chosen. A directory that cannot be entered or read is not gone
// into: the list of the directory before it comes back, with a message.
#pragma once

#include <optional>
#include <string>

namespace mivo {

struct editor;
class open_directory;
class pick_list;

// What the file picker gives back.
struct picked_file {
    std::optional<std::string> path;  // nothing: no file was chosen
    // When a list was shown: the name chosen in it, "" when none was.
    std::optional<std::string> listed_name;
};
picked_file pick_file(editor& ed);

// Lists `path` (or `fallback`, with message 48, when `path` cannot be entered
// or read), descending into the directories chosen. On a file: its name, and
// the directory it is in, now the current directory, in `path`. Nothing when
// no file was chosen.
std::optional<std::string> browse_directory(editor& ed, std::string& path, const std::string& fallback);

// The directory's names for a list, sorted: directories as /name, names
// starting with a dot left out ("/.." kept). When the memory budget runs out
// the list holds what fitted, and message 7 says so. False when the names
// could not be read.
bool read_directory(editor& ed, open_directory& dir, pick_list& list);

// ---- commands ----
void load_file_command(editor& ed);    // F3
void insert_file_command(editor& ed);  // Shift-F3

}  // namespace mivo
