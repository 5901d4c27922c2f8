// mivo: a full-screen text editor for programmers.
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/terminal_machine.h"
#include "shell/command_loop.h"
#include "shell/editor.h"

int main(int argc, char** argv) {
    mivo::terminal_machine pc(STDIN_FILENO, STDOUT_FILENO);
    pc.probe();
    std::vector<std::string> file_names(argv + 1, argv + argc);
    try {
        mivo::editor ed(pc);
        mivo::run_editor(ed, file_names);
    } catch (const mivo::program_exit&) {
        // A fatal shortage or a hang-up: the terminal is given back below.
    }
    pc.release_display();
    return 0;
}
