// mivo: a full-screen text editor for programmers.
//
// The command line (shell/command_line.h): --help and --version print and
// leave without touching the terminal, -- ends the options, any other
// argument that begins with - (but a lone -) is an error (exit status 2), the
// rest are file names, each with the line and column to start at. Told to end
// (a hang-up, SIGTERM), the editor writes recovery files and exits with
// status 3 when the work of a buffer could not be written anywhere.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/buffer_life.h"
#include "editor/editor.h"
#include "editor/setting_names.h"
#include "editor/text_settings.h"
#include "file/settings_file.h"
#include "platform/signals.h"
#include "platform/terminal_machine.h"
#include "platform/environment.h"
#include "shell/batch_play.h"
#include "shell/command_line.h"
#include "shell/command_loop.h"
#include "file/crash_rescue.h"
#include "file/emergency_save.h"
#include "platform/term_output.h"
#include "file/journal_listing.h"
#include "file/state_directory.h"

namespace {

constexpr const char* usage_text =
    "Usage: mivo [OPTION]... [--] [+LINE] [FILE[:LINE[:COL]]]... [-]\n"
    "   or: mivo --play MACROFILE:N [--times K] FILE...\n"
    "Edit the FILEs, each in a buffer of its own (with none, a new empty buffer).\n"
    "\n"
    "  +LINE        start the next file on line LINE\n"
    "  FILE:LINE[:COL]  start FILE on that line (and column), as compilers and\n"
    "               grep -n print it; a name that exists as written is taken whole\n"
    "  -            read standard input into a new buffer (keys come from the terminal)\n"
    "\n"
    "Options:\n"
    "  --help       show this text and leave\n"
    "  --version    show the version and leave\n"
    "  --recover    list the unsaved work that journals keep, and leave\n"
    "  --           end of the options: every argument after it is a file name\n"
    "  --play MACROFILE:N  with no terminal, play macro register N of MACROFILE over\n"
    "               each FILE and save the files it changed (questions get No);\n"
    "               one line per file on standard output, exit status 1 unless\n"
    "               every file went through\n"
    "  --times K    play it K times (default 1; 0: until a search in it finds\n"
    "               nothing or the text stops changing)\n"
    "\n"
    "Environment:\n"
    "  ESCDELAY     milliseconds to wait after Esc for the rest of a key (default 25)\n"
    "  NO_COLOR     draw without colours\n"
    "  COLORTERM    truecolor or 24bit: the exact PC palette in 24-bit colour\n"
    "  COMSPEC, SHELL  the command interpreter for F10 and Alt-F10\n"
    "  XDG_STATE_HOME, HOME  journals of unsaved work go in $XDG_STATE_HOME/mivo,\n"
    "               else ~/.local/state/mivo\n"
    "  XDG_CONFIG_HOME, HOME  the settings file is $XDG_CONFIG_HOME/mivo/settings,\n"
    "               else ~/.config/mivo/settings\n"
    "\n"
    "Settings, in the environment or as NAME=value lines of the settings file\n"
    "(the environment wins; # begins a comment line):\n";

constexpr const char* keys_text =
    "\n"
    "Keys to get started:\n"
    "  F1     the help screen\n"
    "  F2     save and close the buffer (closing the last one leaves the editor)\n"
    "  Alt-X  leave the editor\n"
    "\n"
    "The terminal must be at least 80 columns wide and 21 rows high.\n";

// The user's settings file, read once at the start, before anything looks a
// setting up (the one editor of the program has it for its whole life).
mivo::settings_file user_settings;

// Every setting is looked up here: the environment first, then the file.
const char* lookup_env(const char* name) {
    if (const char* value = std::getenv(name)) return value;
    return user_settings.find(name);
}

mivo::text_settings read_text_settings() { return mivo::read_text_settings(lookup_env); }

void read_user_settings() {
    user_settings = mivo::read_settings_file(mivo::settings_file_path(mivo::lookup_environment), mivo::check_setting);
}

void print_help() {
    std::fputs(usage_text, stdout);
    std::fputs(mivo::describe_setting_names().c_str(), stdout);
    std::fputs(keys_text, stdout);
    std::printf("\nText here: %s.\n", mivo::describe_text_settings(read_text_settings()).c_str());
    std::fputs(user_settings.describe().c_str(), stdout);
}

// Standard input holds the text of a buffer: it is taken to a descriptor of
// its own, to be read at start-up, and the keys come from the terminal. The
// text is read before the terminal goes into raw mode, so Ctrl-C still ends a
// command that never ends its output.
bool take_text_from_stdin(std::vector<mivo::start_file>& files) {
    for (mivo::start_file& file : files) {
        if (file.text_fd < 0) continue;
        const int text = dup(STDIN_FILENO);
        const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
        if (text < 0 || tty < 0 || dup2(tty, STDIN_FILENO) < 0) {
            std::fputs("mivo: - takes the text from standard input, and the keys then come from\n"
                       "mivo: /dev/tty, which cannot be opened\n",
                       stderr);
            return false;
        }
        close(tty);
        fcntl(text, F_SETFD, FD_CLOEXEC);
        file.text_fd = text;
        if (isatty(STDERR_FILENO)) std::fputs("mivo: reading standard input...\n", stderr);
    }
    return true;
}

// --play: no terminal is touched; standard input and output may be anything.
int play_macro(const mivo::command_line& asked) {
    mivo::play_settings settings;
    const char* memory = lookup_env("MIVO_MEMORY");
    const auto budget = memory ? mivo::parse_memory_setting(memory) : std::nullopt;
    settings.memory = budget ? *budget : mivo::default_memory_budget(mivo::system_memory_available());
    settings.environment = lookup_env;
    if (const std::string bad = user_settings.message(); !bad.empty())
        std::fprintf(stderr, "mivo:%s\n", bad.c_str());
    const std::string complaint = mivo::check_play_macro(asked.play, settings);
    if (!complaint.empty()) {
        std::fprintf(stderr, "mivo: %s\n", mivo::printable(complaint).c_str());
        return 1;
    }
    const bool all = mivo::play_over_files(asked.play, asked.files, settings, [](const std::string& line) {
        std::fputs((mivo::printable(line) + "\n").c_str(), stdout);
        std::fflush(stdout);
    });
    return all ? 0 : 1;
}

// The exit status when the work of a buffer could not be saved anywhere.
constexpr int status_work_lost = 3;

// Where each buffer's work went, on the terminal the editor was started on
// (which may be gone: never wait on it long): a recovery file, else the
// journal that keeps it (`journaled`: the buffers whose journals hold all
// of their work), else nowhere. Names go out as glyphs, so that none can send the terminal a
// control sequence. Returns the exit status.
int report_recovery(mivo::terminal_machine& pc, const std::vector<mivo::recovery_outcome>& outcomes,
                    const std::vector<const mivo::edit_buffer*>& journaled) {
    bool all_kept = true;
    alarm(5);
    for (const mivo::recovery_outcome& o : outcomes) {
        const std::string name = mivo::glyph_text(o.buffer_name);
        if (!o.written.empty()) {
            pc.write_stdout("Mivo: unsaved changes written to " + mivo::glyph_text(o.written) + "\n");
        } else if (std::find(journaled.begin(), journaled.end(), o.buffer) != journaled.end()) {
            pc.write_stdout("Mivo: no recovery file could be written for " + name +
                            ": its journal keeps the changes (mivo --recover lists it)\n");
        } else {
            all_kept = false;
            pc.write_stdout("Mivo: the changes to " + name +
                            " could NOT be saved: no recovery file could be written\n");
        }
    }
    alarm(0);
    return all_kept ? 0 : status_work_lost;
}

// --recover: what the journals in the state directory keep.
int list_journals() {
    const std::string dir = mivo::state_directory_path(lookup_env);
    if (dir.empty()) {
        std::fputs("mivo: neither XDG_STATE_HOME nor HOME names a directory for journals\n", stderr);
        return 1;
    }
    std::fputs(mivo::list_journals(dir).c_str(), stdout);
    return 0;
}

int refuse_without_terminal() {
    std::fputs("mivo: standard input and standard output must be a terminal\n", stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A large file is read on several threads, each filling the index of its
    // lines in its own heap arena; grown a page at a time, every arena's
    // growth would stop the page faults of all the other threads. Grown in
    // steps of 64 MiB (address space only, until written), it hardly ever is.
    mallopt(M_TOP_PAD, 64 << 20);
    const mivo::command_line asked =
        mivo::read_command_line(std::vector<std::string>(argv + 1, argv + argc));
    read_user_settings();
    switch (asked.what) {
    case mivo::command_line::action::help: print_help(); return 0;
    case mivo::command_line::action::version: std::printf("mivo %s\n", MIVO_VERSION); return 0;
    case mivo::command_line::action::error:
        std::fprintf(stderr, "mivo: %s\n", mivo::printable(asked.complaint).c_str());
        return 2;
    case mivo::command_line::action::play: return play_macro(asked);
    case mivo::command_line::action::recover: return list_journals();
    case mivo::command_line::action::edit: break;
    }
    std::vector<mivo::start_file> files = asked.files;
    // Before standard input is read: nothing is to wait for when the screen
    // cannot be shown anyway.
    if (!isatty(STDOUT_FILENO)) return refuse_without_terminal();
    if (!take_text_from_stdin(files)) return 1;
    mivo::terminal_machine pc(STDIN_FILENO, STDOUT_FILENO);
    pc.probe(lookup_env);
    if (!pc.is_terminal()) return refuse_without_terminal();
    mivo::editor ed(pc);
    const mivo::text_settings text = read_text_settings();
    if (!text.complaint.empty()) {
        std::fprintf(stderr, "mivo: %s\n", text.complaint.c_str());
        return 2;
    }
    mivo::apply_text_settings(ed, text);
    ed.settings = lookup_env;
    ed.start_note = user_settings.message();
    // Refused (not the user's own), the editor runs without journals and says so.
    ed.journals.use_directory(mivo::state_directory_path(lookup_env));
    mivo::crash_rescue_plan rescue(ed.files);
    mivo::signals::set_crash_rescue(mivo::crash_rescue_plan::rescue, &rescue);
    int exit_status = 0;
    try {
        mivo::run_editor(ed, files);
    } catch (const mivo::terminal_hangup&) {
        // The terminal went away or we were told to end: keep the work. A
        // second hang-up (a login shell and its terminal both send one) must
        // not cut the recovery files short.
        mivo::signals::hold_off_endings();
        pc.release_display();
        // The journals on the disk first, as it is quick, then the recovery files.
        mivo::end_editor(ed, mivo::editor_end::told);
        exit_status = report_recovery(pc, ed.recovery_files.outcomes(), mivo::whole_journals(ed.journals.endings()));
        pc.wait_for_shell();  // a shell escape that ran on: it has the terminal until it ends
    } catch (const mivo::program_exit&) {
        // A fatal shortage: the message is out, the terminal given back below.
    }
    mivo::signals::set_crash_rescue(nullptr, nullptr);
    pc.release_display();
    ed.store.ends_with_process = true;
    return exit_status;
}
