// The command interpreter for shell escapes: COMSPEC when set, else SHELL,
// else /bin/sh. A command runs as `interpreter -c command` (the words go to
// exec as they are: no shell line is built); an empty command starts the
// interpreter interactively.
#pragma once

#include <signal.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/environment.h"

namespace mivo {

std::string command_interpreter(env_lookup lookup);

// Runs the interpreter in a child with the default signal dispositions and
// waits for it. Returns its exit status (128 + the signal when a signal ended
// it), or -1 when it could not be started.
int run_interpreter(const std::string& interpreter, const std::string& command);

// The same in two steps, for a caller that must not wait blindly. Starts the
// interpreter: the child's pid, or -1 when it could not be started (the
// child, if any, already waited for).
pid_t start_interpreter(const std::string& interpreter, const std::string& command);
// Waits for the child; each time wake_fd becomes readable (a signal's byte on
// the self-pipe), asks interrupted() whether to stop waiting. The child's
// status as run_interpreter gives it, or nullopt when interrupted: the child
// runs on, to be waited for with wait_for_child.
std::optional<int> wait_for_child(pid_t pid, int wake_fd, const std::function<bool()>& interrupted);
// Waits for the child, whatever arrives meanwhile.
int wait_for_child(pid_t pid);

}  // namespace mivo

namespace mivo {

// A command fed through a pipe: `/bin/sh -c command` with its standard input
// from the pipe and its output (which would land on the editor's screen) sent
// to /dev/null. SIGPIPE is ignored while it is open, so a command that stops
// reading costs a failed write, not the editor.
class command_pipe {
public:
    command_pipe() = default;
    command_pipe(const command_pipe&) = delete;
    command_pipe& operator=(const command_pipe&) = delete;
    ~command_pipe();

    // False when the pipe, the child or the exec failed.
    bool start(const std::string& command);
    // The descriptor to write the command's input to (after start()).
    int input() const { return input_; }
    // Closes the input and waits; true when the command exited with status 0.
    bool finish();

private:
    int input_ = -1;
    int child_ = -1;
    bool ignoring_sigpipe_ = false;
    struct sigaction previous_sigpipe_{};
};

}  // namespace mivo
