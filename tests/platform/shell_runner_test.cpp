/*
 * Checks which command interpreter is chosen and what running one returns, using real child
 * processes. The result is the exit status, 128 plus the signal number for a child killed by a
 * signal, or -1 when the interpreter cannot be started.
 */
#include "platform/shell_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace mivo {
namespace {

std::map<std::string, std::string> fake_env;

const char* fake_lookup(const char* name) {
    auto it = fake_env.find(name);
    return it == fake_env.end() ? nullptr : it->second.c_str();
}

TEST(CommandInterpreter, ComspecThenShellThenBinSh) {
    fake_env = {{"COMSPEC", "/bin/dash"}, {"SHELL", "/bin/bash"}};
    EXPECT_EQ(command_interpreter(fake_lookup), "/bin/dash");
    // An empty COMSPEC counts as unset, so SHELL is next.
    fake_env = {{"COMSPEC", ""}, {"SHELL", "/bin/bash"}};
    EXPECT_EQ(command_interpreter(fake_lookup), "/bin/bash");
    fake_env = {};
    EXPECT_EQ(command_interpreter(fake_lookup), "/bin/sh");
}

TEST(RunInterpreter, ReturnsTheExitStatus) {
    EXPECT_EQ(run_interpreter("/bin/sh", "exit 3"), 3);
    EXPECT_EQ(run_interpreter("/bin/sh", "true"), 0);
    // The shell kills itself here, which gives 137.
    EXPECT_EQ(run_interpreter("/bin/sh", "kill -KILL $$"), 128 + 9);
}

TEST(RunInterpreter, MissingInterpreterIsMinusOne) {
    EXPECT_EQ(run_interpreter("/nonexistent/interpreter", "true"), -1);
    EXPECT_EQ(run_interpreter("no-such-interpreter-on-path", ""), -1);
}

TEST(RunInterpreter, CommandReachesTheInterpreterAsOneWord) {
    // Quotes, semicolons and dollars are the interpreter's to read, not ours.
    auto dir = std::filesystem::temp_directory_path() / "mivo-shell-runner-test";
    std::filesystem::create_directories(dir);
    auto out = dir / "out.txt";
    // printf repeats its format for each argument, so two words give two bars; wrong splitting or
    // quoting would change the text.
    std::string command = "printf '%s|' \"a b\" 'c;d' > '" + out.string() + "'";
    ASSERT_EQ(run_interpreter("/bin/sh", command), 0);
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "a b|c;d|");
    std::filesystem::remove_all(dir);
}

TEST(RunInterpreter, ChildGetsDefaultInterruptHandling) {
    // The editor ignores SIGINT; a command it runs must still be interruptible.
    struct sigaction ignore {}, old {};
    // An ignored signal stays ignored across exec. Unless the child resets it, the kill does
    // nothing and the shell goes on to exit 0.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old);
    int status = run_interpreter("/bin/sh", "kill -INT $$; exit 0");
    // Restored before the check, so later tests get the old handling back.
    sigaction(SIGINT, &old, nullptr);
    EXPECT_EQ(status, 128 + SIGINT);
}

}  // namespace
}  // namespace mivo
