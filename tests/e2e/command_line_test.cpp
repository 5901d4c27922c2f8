// The command line of the real binary: --help and --version print and leave
// without touching the terminal, -- ends the options, an unknown option is an
// error, and input or output that is not a terminal is refused in one line.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

struct run_result {
    std::string output;  // standard output and standard error together
    int status = -1;
};

// Runs the binary from a shell with the given redirections, its output read
// through a pipe (so neither standard output nor standard error is a terminal).
// `env` goes before it: settings of env(1).
run_result run(const std::string& args, const std::string& redirect = "< /dev/null",
               const std::string& env = "") {
    const std::string command =
        "env " + env + " '" + MIVO_BINARY + "' " + args + " " + redirect + " 2>&1";
    run_result r;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(CommandLine, HelpPrintsUsageEnvironmentAndFirstKeys) {
    const run_result r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* part : {"Usage: mivo [OPTION]... [--] [FILE]...", "--version", "ESCDELAY",
                             "NO_COLOR", "MIVO_MEMORY", "F1 ", "F2 ", "Alt-X"})
        EXPECT_NE(r.output.find(part), std::string::npos) << part << " in\n" << r.output;
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << "no terminal control";
}

TEST(CommandLine, HelpSaysWhichTextTheLocaleGives) {
    const std::string plain = "-u LC_ALL -u LC_CTYPE -u MIVO_CHARSET -u MIVO_NEWLINE ";
    struct help_case {
        std::string env, said;
    };
    const help_case cases[] = {
        {plain + "LANG=C.UTF-8", "Text here: UTF-8 (LANG=C.UTF-8), new files' lines end in LF."},
        {plain + "LANG=C", "Text here: code page 437 (LANG=C), new files' lines end in LF."},
        {plain + "LANG=C.UTF-8 LC_ALL=POSIX MIVO_NEWLINE=CRLF",
         "Text here: code page 437 (LC_ALL=POSIX), new files' lines end in CR LF."},
        {plain + "LANG=C MIVO_CHARSET=UTF-8", "Text here: UTF-8 (MIVO_CHARSET), new files' lines end in LF."},
    };
    for (const help_case& c : cases) {
        const run_result r = run("--help", "< /dev/null", c.env);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.output.find(c.said), std::string::npos) << c.env << ":\n" << r.output;
    }
}

TEST(CommandLine, VersionPrintsOneLine) {
    const run_result r = run("--version file.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "mivo " MIVO_VERSION "\n");
}

TEST(CommandLine, AnUnknownOptionIsAnErrorOfOneLine) {
    for (const char* option : {"-x", "--halp", "-"}) {
        const run_result r = run(std::string("file.txt ") + option);
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_EQ(r.output, std::string("mivo: unknown option '") + option +
                                "' (mivo --help lists the options)\n");
    }
}

TEST(CommandLine, InputOrOutputThatIsNotATerminalIsRefused) {
    // Input from a file; then input from a terminal and output into a pipe.
    int master = -1, slave = -1;
    char slave_name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, slave_name, nullptr, nullptr), 0);
    for (const std::string& redirect : {std::string("< /dev/null"), "< " + std::string(slave_name)}) {
        const run_result r = run("notes.txt", redirect);
        EXPECT_EQ(r.status, 1) << redirect;
        EXPECT_EQ(r.output, "mivo: standard input and standard output must be a terminal\n");
    }
    close(slave);
    close(master);
}

TEST(CommandLine, DoubleDashMakesTheRestFileNames) {
    screen_options options;
    options.args = {"--", "--help"};
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : --help")) << s.row_text(24);
    s.send("\x1bx");
    EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
}  // namespace mivo::e2e
