// The printer: the text goes to the standard input of the user's printer
// command, run as `/bin/sh -c "$MIVO_PRINTER"` (the setting is a command line
// of the user's own; nothing of the text or of any name is put into it). Its
// own output would land on the editor's screen, so it goes to /dev/null.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/editor.h"
#include "core/messages.h"
#include "text/file_output.h"
#include "text/files.h"

namespace mivo {

namespace {

constexpr msg message_saving = msg::saving_file, message_open_failed = msg::error_opening_file,
              message_write_failed = msg::disk_full, message_saved = msg::file_saved;

const char* printer_command() {
    const char* command = std::getenv("MIVO_PRINTER");
    return command && *command ? command : "lpr";
}

// In the child: stdin from the pipe, stdout and stderr to /dev/null, the
// signals as a fresh program expects them. Reports a failed exec through
// `report` and never returns.
[[noreturn]] void run_printer(int text_in, int report, const char* command) {
    dup2(text_in, STDIN_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH, SIGCHLD})
        signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    const int error = errno;
    if (write(report, &error, sizeof error) < 0) {
        // The parent learns of the failure from the exit status instead.
    }
    _exit(127);
}

bool exec_failed(int report) {
    int error = 0;
    for (;;) {
        const ssize_t n = read(report, &error, sizeof error);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

bool wait_success(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

msg print_to_command(editor& ed, const text_line* first, const text_line* last, line_ends ends) {
    int text_pipe[2], report_pipe[2];
    if (pipe2(text_pipe, O_CLOEXEC) != 0) return message_open_failed;
    if (pipe2(report_pipe, O_CLOEXEC) != 0) {
        close(text_pipe[0]);
        close(text_pipe[1]);
        return message_open_failed;
    }
    const char* command = printer_command();
    const pid_t child = fork();
    if (child == 0) run_printer(text_pipe[0], report_pipe[1], command);
    close(text_pipe[0]);
    close(report_pipe[1]);
    if (child < 0 || exec_failed(report_pipe[0])) {
        close(report_pipe[0]);
        close(text_pipe[1]);
        if (child > 0) wait_success(child);
        return message_open_failed;
    }
    close(report_pipe[0]);
    show_message(ed, message_saving);
    // A printer that stops reading must cost a failed write, not the editor.
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    bool ok = write_lines(text_pipe[1], first, last, ends);
    ok = close(text_pipe[1]) == 0 && ok;
    sigaction(SIGPIPE, &previous, nullptr);
    ok = wait_success(child) && ok;
    return ok ? message_saved : message_write_failed;
}

}  // namespace

int print_lines(editor& ed, text_line* first, text_line* last, line_ends ends) {
    ed.save_reserve.release();
    const msg outcome = print_to_command(ed, first, last, ends);
    show_message(ed, outcome);
    ed.save_reserve = budget_block(ed.budget, 512);
    return outcome == message_saved ? 1 : 0;
}

}  // namespace mivo
