// mivo: a full-screen text editor for programmers.
#include <unistd.h>

#include <string>
#include <vector>

#include "core/editor.h"
#include "platform/signals.h"
#include "platform/terminal_machine.h"
#include "shell/command_loop.h"
#include "shell/emergency_save.h"

int main(int argc, char** argv) {
    mivo::terminal_machine pc(STDIN_FILENO, STDOUT_FILENO);
    pc.probe();
    const std::vector<std::string> file_names(argv + 1, argv + argc);
    mivo::editor ed(pc);
    mivo::signals::set_crash_rescue(mivo::rescue_after_crash, &ed);
    try {
        mivo::run_editor(ed, file_names);
    } catch (const mivo::terminal_hangup&) {
        // The terminal went away or we were told to end: keep the work. A
        // second hang-up (a login shell and its terminal both send one) must
        // not cut the recovery files short.
        mivo::signals::hold_off_endings();
        pc.release_display();
        const std::vector<std::string> written = mivo::save_modified_buffers(ed);
        // The names are for a terminal that may be gone: never wait on it long.
        alarm(5);
        for (const std::string& name : written)
            pc.write_stdout("Mivo: unsaved changes written to " + name + "\n");
        alarm(0);
    } catch (const mivo::program_exit&) {
        // A fatal shortage: the message is out, the terminal given back below.
    }
    mivo::signals::set_crash_rescue(nullptr, nullptr);
    pc.release_display();
    return 0;
}
