#include "platform/shell_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/signals.h"

namespace mivo {

namespace {

// Waits for the child, whatever signals arrive meanwhile.
int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// In the child: exec, or report exec's errno through the close-on-exec pipe.
[[noreturn]] void exec_child(const std::vector<char*>& argv, int report_fd) {
    signals::reset_for_child();
    execvp(argv[0], argv.data());
    int error = errno;
    [[maybe_unused]] ssize_t n = write(report_fd, &error, sizeof error);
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
        if (value && *value) return value;
    }
    return "/bin/sh";
}

int run_interpreter(const std::string& interpreter, const std::string& command) {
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
    close(report[1]);
    if (pid < 0) { close(report[0]); return -1; }
    bool failed = exec_failed(report[0]);
    close(report[0]);
    int status = wait_for(pid);
    return failed ? -1 : status;
}

}  // namespace mivo
