// Start-up, the command loop and shut-down: the only loop of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo {

struct editor;

// A file to open at start-up, and where its cursor goes.
struct start_file {
    std::string name;
    std::int32_t line = 0;  // from 1; 0: where loading leaves it
    int column = 0;         // from 1, in characters (a tab is one); 0: the line's start
    // From 0 on: the text is read from this descriptor (standard input) to
    // its end, into a new buffer named NEWFILE, and the descriptor closed;
    // the name is not used.
    int text_fd = -1;
};

// Start-up, then the loop until a command asks to leave, then shut-down.
// Returns normally in every case; the exit status is always 0.
void run_editor(editor& ed, const std::vector<start_file>& files);

// The pieces, for tests that drive an editor step by step.
bool start_up(editor& ed, const std::vector<start_file>& files);
bool start_up(editor& ed, const std::vector<std::string>& file_names);
void command_loop(editor& ed);
void command_pass(editor& ed);
void shut_down(editor& ed);

}  // namespace mivo
