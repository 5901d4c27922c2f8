// The command interpreter for shell escapes: COMSPEC when set, else SHELL,
// else /bin/sh. A command runs as `interpreter -c command` (the words go to
// exec as they are: no shell line is built); an empty command starts the
// interpreter interactively.
#pragma once

#include <string>

#include "platform/environment.h"

namespace mivo {

std::string command_interpreter(env_lookup lookup);

// Runs the interpreter in a child with the default signal dispositions and
// waits for it. Returns its exit status (128 + the signal when a signal ended
// it), or -1 when it could not be started.
int run_interpreter(const std::string& interpreter, const std::string& command);

}  // namespace mivo
