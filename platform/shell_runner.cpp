/*
 * Runs shell commands in child processes and collects how they ended, either as an interpreter on
 * the terminal or as a command fed through a pipe. In both cases the child reports a failed exec
 * over a second, close-on-exec pipe, so the parent knows before it returns whether the program
 * runs. The pid from start_interpreter must later go to wait_for_child, while command_pipe keeps
 * its child and descriptor from start() to finish().
 */
#include "platform/shell_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/signals.h"

namespace mivo {

namespace {

// An exit code passes through unchanged, and death by a signal becomes 128 plus its number:
// SIGTERM, 15, gives 143.
int exit_status(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

// Waits for the child, whatever signals arrive meanwhile.
int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return exit_status(status);
}

// In the child: exec, or report exec's errno through the close-on-exec pipe.
[[noreturn]] void exec_child(const std::vector<char*>& argv, int report_fd) {
    signals::reset_for_child();
    execvp(argv[0], argv.data());
    int error = errno;
    [[maybe_unused]] ssize_t n = write(report_fd, &error, sizeof error);
    // _exit skips the atexit handlers inherited from the parent, among them the terminal restore
    // that signals.cpp registers.
    _exit(127);
}

// True when the child reported that exec failed; EOF means exec succeeded.
bool exec_failed(int report_fd) {
    int error = 0;
    ssize_t n;
    do n = read(report_fd, &error, sizeof error); while (n < 0 && errno == EINTR);
    return n > 0;
}

}  // namespace

std::string command_interpreter(env_lookup lookup) {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        const char* value = lookup(name);
        // A variable that is set but empty counts as unset: with COMSPEC empty and SHELL at
        // /bin/bash, the result is /bin/bash.
        if (value && *value) return value;
    }
    return "/bin/sh";
}

pid_t start_interpreter(const std::string& interpreter, const std::string& command) {
    std::string program = interpreter, dash_c = "-c", text = command;
    std::vector<char*> argv{program.data()};
    if (!command.empty()) {
        argv.push_back(dash_c.data());
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    int report[2];
    if (pipe(report) != 0) return -1;
    fcntl(report[0], F_SETFD, FD_CLOEXEC);
    fcntl(report[1], F_SETFD, FD_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0) exec_child(argv, report[1]);
    // The parent's copy of the write end must go before the read, which would otherwise never see
    // the EOF that marks a successful exec.
    close(report[1]);
    if (pid < 0) { close(report[0]); return -1; }
    bool failed = exec_failed(report[0]);
    close(report[0]);
    if (failed) {
        wait_for(pid);
        return -1;
    }
    return pid;
}

int wait_for_child(pid_t pid) { return wait_for(pid); }

std::optional<int> wait_for_child(pid_t pid, int wake_fd, const std::function<bool()>& interrupted) {
    // A descriptor that becomes readable when the child ends (Linux 5.3 on);
    // without one, the child is looked at every poll_ms.
    constexpr int poll_ms = 50;
#ifdef SYS_pidfd_open
    const int ended_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    const int ended_fd = -1;
#endif
    std::optional<int> status;
    for (;;) {
        int raw = 0;
        const pid_t done = waitpid(pid, &raw, WNOHANG);
        // A result of 0 means the child still runs; an error other than EINTR, such as a child
        // already reaped, ends the wait with -1.
        if (done == pid || (done < 0 && errno != EINTR)) {
            status = done == pid ? exit_status(raw) : -1;
            break;
        }
        pollfd fds[2] = {{wake_fd, POLLIN, 0}, {ended_fd, POLLIN, 0}};
        // poll skips a negative descriptor, so without a pidfd it is the timeout that brings the
        // loop back to waitpid.
        const int n = poll(fds, 2, ended_fd >= 0 ? -1 : poll_ms);
        if (n > 0 && (fds[0].revents & POLLIN) && interrupted()) break;
    }
    if (ended_fd >= 0) close(ended_fd);
    return status;
}

int run_interpreter(const std::string& interpreter, const std::string& command) {
    const pid_t pid = start_interpreter(interpreter, command);
    return pid < 0 ? -1 : wait_for(pid);
}

}  // namespace mivo

namespace mivo {

namespace {

// In the child: stdin from the pipe, stdout and stderr to /dev/null.
[[noreturn]] void exec_fed_command(int text_in, int report_fd, const char* command) {
    // The copy on descriptor 0 does not inherit close-on-exec, so it survives the exec while the
    // original closes.
    dup2(text_in, STDIN_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    signals::reset_for_child();
    execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
    int error = errno;
    [[maybe_unused]] ssize_t n = write(report_fd, &error, sizeof error);
    _exit(127);
}

}  // namespace

command_pipe::~command_pipe() { finish(); }

bool command_pipe::start(const std::string& command) {
    int text[2], report[2];
    if (pipe2(text, O_CLOEXEC) != 0) return false;
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(text[0]);
        close(text[1]);
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) exec_fed_command(text[0], report[1], command.c_str());
    close(text[0]);
    close(report[1]);
    const bool failed = pid < 0 || exec_failed(report[0]);
    close(report[0]);
    if (failed) {
        close(text[1]);
        // After a failed fork there is no child to reap, and waitpid(-1) would wait for any other
        // child instead.
        if (pid > 0) wait_for(pid);
        return false;
    }
    input_ = text[1];
    child_ = pid;
    // SIGPIPE changes only once the command runs, so the failure returns above have no disposition
    // to put back.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    ignoring_sigpipe_ = sigaction(SIGPIPE, &ignore, &previous_sigpipe_) == 0;
    return true;
}

bool command_pipe::finish() {
    if (child_ < 0) return false;
    // The input closes before the wait: a command that reads to the end of its input exits only
    // after that EOF.
    bool ok = close(input_) == 0;
    input_ = -1;
    // The wait stands first in the condition so that the child is reaped even when close failed.
    ok = wait_for(child_) == 0 && ok;
    child_ = -1;
    if (ignoring_sigpipe_) sigaction(SIGPIPE, &previous_sigpipe_, nullptr);
    ignoring_sigpipe_ = false;
    return ok;
}

}  // namespace mivo
