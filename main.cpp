// mivo: a full-screen text editor for programmers.
//
// The command line: --help and --version print and leave without touching the
// terminal, -- ends the options, any other argument that begins with - is an
// error (exit status 2), the rest are file names.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "editor/text_settings.h"
#include "platform/signals.h"
#include "platform/terminal_machine.h"
#include "shell/command_loop.h"
#include "file/emergency_save.h"

namespace {

constexpr const char* usage_text =
    "Usage: mivo [OPTION]... [--] [FILE]...\n"
    "Edit the FILEs, each in a buffer of its own (with none, a new empty buffer).\n"
    "\n"
    "Options:\n"
    "  --help       show this text and leave\n"
    "  --version    show the version and leave\n"
    "  --           end of the options: every argument after it is a file name\n"
    "\n"
    "Environment:\n"
    "  ESCDELAY     milliseconds to wait after Esc for the rest of a key (default 25)\n"
    "  NO_COLOR     draw without colours\n"
    "  COLORTERM    truecolor or 24bit: the exact PC palette in 24-bit colour\n"
    "  MIVO_VIDEO   7: the monochrome-adapter attributes\n"
    "  MIVO_MOUSE   0: no mouse\n"
    "  MIVO_MEMORY  memory for text, in bytes or with a K, M or G suffix\n"
    "  MIVO_PRINTER the command that receives printed text (default lpr)\n"
    "  MIVO_ROWS    25: keep the PC's 25-row screen on a taller terminal\n"
    "  COMSPEC, SHELL  the command interpreter for F10 and Alt-F10\n"
    "  MIVO_CHARSET UTF-8 or CP437: how the bytes of the text are characters (default:\n"
    "               UTF-8 in a UTF-8 locale by LC_ALL, LC_CTYPE or LANG, else CP437)\n"
    "  MIVO_NEWLINE LF (default) or CRLF: line ends of buffers that are not from a file\n"
    "\n"
    "Keys to get started:\n"
    "  F1     the help screen\n"
    "  F2     save and close the buffer (closing the last one leaves the editor)\n"
    "  Alt-X  leave the editor\n"
    "\n"
    "The terminal must be at least 80 columns wide and 21 rows high.\n";

mivo::text_settings read_text_settings() {
    return mivo::read_text_settings([](const char* name) -> const char* { return std::getenv(name); });
}

enum class command_line_result { edit, done, error };

// Sorts the arguments into file names, or prints what an option asks for.
command_line_result read_command_line(int argc, char** argv, std::vector<std::string>& file_names,
                                      int& status) {
    bool options_over = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_over || arg.empty() || arg.front() != '-') {
            file_names.emplace_back(arg);
        } else if (arg == "--") {
            options_over = true;
        } else if (arg == "--help") {
            std::fputs(usage_text, stdout);
            std::printf("\nText here: %s.\n", mivo::describe_text_settings(read_text_settings()).c_str());
            status = 0;
            return command_line_result::done;
        } else if (arg == "--version") {
            std::printf("mivo %s\n", MIVO_VERSION);
            status = 0;
            return command_line_result::done;
        } else {
            std::fprintf(stderr, "mivo: unknown option '%s' (mivo --help lists the options)\n",
                         mivo::printable(arg).c_str());
            status = 2;
            return command_line_result::error;
        }
    }
    return command_line_result::edit;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> file_names;
    int status = 0;
    if (read_command_line(argc, argv, file_names, status) != command_line_result::edit) return status;
    mivo::terminal_machine pc(STDIN_FILENO, STDOUT_FILENO);
    pc.probe();
    if (!pc.is_terminal()) {
        std::fputs("mivo: standard input and standard output must be a terminal\n", stderr);
        return 1;
    }
    mivo::editor ed(pc);
    const mivo::text_settings text = read_text_settings();
    if (!text.complaint.empty()) {
        std::fprintf(stderr, "mivo: %s\n", text.complaint.c_str());
        return 2;
    }
    mivo::apply_text_settings(ed, text);
    mivo::signals::set_crash_rescue(mivo::rescue_after_crash, &ed.files);
    try {
        mivo::run_editor(ed, file_names);
    } catch (const mivo::terminal_hangup&) {
        // The terminal went away or we were told to end: keep the work. A
        // second hang-up (a login shell and its terminal both send one) must
        // not cut the recovery files short.
        mivo::signals::hold_off_endings();
        pc.release_display();
        const std::vector<std::string> written = mivo::save_modified_buffers(ed.files);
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
