// mivo: a full-screen text editor for programmers.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/editor.h"
#include "core/text_settings.h"
#include "platform/terminal_machine.h"
#include "shell/command_loop.h"
#include "shell/emergency_save.h"

int main(int argc, char** argv) {
    mivo::terminal_machine pc(STDIN_FILENO, STDOUT_FILENO);
    pc.probe();
    const std::vector<std::string> file_names(argv + 1, argv + argc);
    mivo::editor ed(pc);
    const std::string complaint =
        mivo::apply_text_settings(ed, [](const char* name) -> const char* { return std::getenv(name); });
    if (!complaint.empty()) {
        std::fprintf(stderr, "mivo: %s\n", complaint.c_str());
        return 2;
    }
    try {
        mivo::run_editor(ed, file_names);
    } catch (const mivo::terminal_hangup&) {
        // The terminal went away or we were told to end: keep the work.
        pc.release_display();
        for (const std::string& name : mivo::save_modified_buffers(ed))
            pc.write_stdout("Mivo: unsaved changes written to " + name + "\n");
    } catch (const mivo::program_exit&) {
        // A fatal shortage: the message is out, the terminal given back below.
    }
    pc.release_display();
    return 0;
}
