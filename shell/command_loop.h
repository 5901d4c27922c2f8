// Start-up, the command loop and shut-down: the only loop of the program.
#pragma once

#include <string>
#include <vector>

namespace mivo {

struct editor;

// Start-up, then the loop until a command asks to leave, then shut-down.
// Returns normally in every case; the exit status is always 0.
void run_editor(editor& ed, const std::vector<std::string>& file_names);

// The pieces, for tests that drive an editor step by step.
bool start_up(editor& ed, const std::vector<std::string>& file_names);
void command_loop(editor& ed);
void command_pass(editor& ed);
void shut_down(editor& ed);

}  // namespace mivo
