// The command line of the real binary: --help and --version print and leave
// without touching the terminal, -- ends the options, an unknown option is an
// error, and input or output that is not a terminal is refused in one line.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/pty_screen.h"

namespace mivo::e2e {
namespace {

// The status starts at -1, which no test here expects, so a run that could not be started fails
// its status check instead of passing as a clean exit.
struct run_result {
    std::string output;  // standard output and standard error together
    int status = -1;
};

// Runs the binary from a shell with the given redirections, its output read
// through a pipe (so neither standard output nor standard error is a terminal).
// `env` goes before it: settings of env(1).
run_result run(const std::string& args, const std::string& redirect = "< /dev/null",
               const std::string& env = "") {
    // The shell splits `args` and `redirect` into words, so a caller can pass several arguments in
    // one string, and names with spaces would need quotes of their own. 2>&1 joins the error
    // messages to the output that the pipe carries, which lets the tests compare both as one text.
    const std::string command =
        "env " + env + " '" + MIVO_BINARY + "' " + args + " " + redirect + " 2>&1";
    run_result r;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    // Reading goes on to the end of the output before pclose waits; a program blocked on a full
    // pipe would otherwise never end. Appending by count keeps NUL bytes too.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
    const int raw = pclose(pipe);
    // The wait status packs exit code and signal together. A shell that did not exit normally
    // gives -1 here.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(CommandLine, HelpPrintsUsageEnvironmentAndFirstKeys) {
    const run_result r = run("--help");
    EXPECT_EQ(r.status, 0);
    // The space after F1 and F2 keeps a longer key name such as F10 from matching.
    for (const char* part : {"Usage: mivo [OPTION]... [--] [+LINE] [FILE[:LINE[:COL]]]... [-]",
                             "--version", "ESCDELAY", "NO_COLOR", "MIVO_MEMORY", "F1 ", "F2 ", "Alt-X"})
        EXPECT_NE(r.output.find(part), std::string::npos) << part << " in\n" << r.output;
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << "no terminal control";
}

TEST(CommandLine, HelpSaysWhichTextTheLocaleGives) {
    // env -u takes these variables out of the inherited environment, so the locale of whoever runs
    // the tests cannot decide the answer. Each case then adds back just what it is about.
    const std::string plain = "-u LC_ALL -u LC_CTYPE -u MIVO_CHARSET -u MIVO_NEWLINE ";
    struct help_case {
        std::string env, said;
    };
    // The third case sets LANG and LC_ALL against each other: LC_ALL wins and is the one named.
    // The fourth has MIVO_CHARSET override a LANG that alone would give code page 437.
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
    // The file name after the option must not start the editor: the version line is the whole
    // output.
    const run_result r = run("--version file.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "mivo " MIVO_VERSION "\n");
}

TEST(CommandLine, AnUnknownOptionIsAnErrorOfOneLine) {
    for (const char* option : {"-x", "--halp", "-+"}) {
        // The option comes after a file name, so this also checks that options are still
        // recognised there. Status 2 sets a usage error apart from the status 1 of a refused
        // terminal.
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
    // openpty fills in the slave's name, which the shell opens as standard input in the second
    // round. Both ends stay open until the loop is over, since the name stops working once the
    // master is closed.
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

// Owns a fresh temporary directory with one file, f.c, in it. The destructor removes the whole
// directory, so files a test writes beside f.c go with it.
class scratch_file {
public:
    explicit scratch_file(const std::string& text) {
        std::string pattern = (std::filesystem::temp_directory_path() / "mivo-start-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so `pattern` is the directory's name
        // afterwards.
        if (mkdtemp(pattern.data())) dir_ = pattern;
        path = dir_ + "/f.c";
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before an editor opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
    ~scratch_file() {
        // With an error_code, remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path;

private:
    std::string dir_;
};

std::string hundred_lines() {
    std::string text;
    for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST(CommandLine, StartsOnTheLineAndColumnAsked) {
    const scratch_file file(hundred_lines());
    const struct {
        std::vector<std::string> args;
        const char* column;
    } cases[] = {
        {{"+20", file.path}, "Col:  1 "},
        {{file.path + ":20"}, "Col:  1 "},
        {{file.path + ":20:5"}, "Col:  5 "},
    };
    for (const auto& c : cases) {
        screen_options options;
        options.args = c.args;
        pty_screen s(options);
        s.start();
        // The space after 20 keeps a row such as 200 from matching.
        ASSERT_TRUE(s.wait_for_text(24, "Row: 20 ")) << c.args[0] << "\n" << s.row_text(24);
        EXPECT_NE(s.row_text(24).find(c.column), std::string::npos) << s.row_text(24);
        EXPECT_NE(s.row_text(24).find("f.c"), std::string::npos) << "the file's own name";
        // Screen rows count from 0. Row 24 is the status row and 23 the message row, which leaves
        // 0 to 22 for text, with 11 in the middle.
        EXPECT_TRUE(s.wait_for_text(11, "line 20 ")) << "in the middle of the window";
        s.send("\x1bx");
        EXPECT_EQ(s.wait_exit(), 0);
    }
}

// No terminal at all: standard input from /dev/null, output into a pipe.
TEST(CommandLine, PlayRunsAMacroOverFilesWithoutATerminal) {
    const scratch_file a("int x; /* TODO */\n/* TODO */\n");
    const std::string dir = a.path.substr(0, a.path.rfind('/'));
    std::ofstream(dir + "/g.c", std::ios::binary) << "int g;\n";
    const std::string alt_s = "\x9f", del = "\xd3";
    std::ofstream(dir + "/m.mac", std::ios::binary)
        << std::string("MIVO.MAC\0\0", 10) << alt_s << "TODO\r" << del << del << del << del << "DONE"
        << std::string(8, '\0');
    const run_result r = run("--play " + dir + "/m.mac:2 --times 0 " + a.path + " " + dir + "/g.c");
    EXPECT_EQ(r.output, a.path + ": saved\n" + dir + "/g.c: unchanged\n");
    EXPECT_EQ(r.status, 0);
    std::ifstream in(a.path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "int x; /* DONE */\n/* DONE */\n");

    const run_result missing = run("--play " + dir + "/m.mac:2 " + dir + "/none.c");
    EXPECT_EQ(missing.output, dir + "/none.c: File Not Found\n");
    EXPECT_EQ(missing.status, 1);
    // Register 1 is the empty one, and the error takes the place of a line about the file.
    const run_result no_macro = run("--play " + dir + "/m.mac:1 " + a.path);
    EXPECT_EQ(no_macro.output, "mivo: " + dir + "/m.mac: register 1: Macro NOT Defined\n");
    EXPECT_EQ(no_macro.status, 1);
}

// A macro that plays itself ends: its playback stops after 510 keys, and the
// file is saved with what those keys made.
TEST(CommandLine, PlayOfAMacroThatPlaysItselfEnds) {
    const scratch_file a("text\n");
    const std::string dir = a.path.substr(0, a.path.rfind('/'));
    const std::string alt_1 = "\xf8";
    std::ofstream(dir + "/self.mac", std::ios::binary)
        << std::string("MIVO.MAC\0", 9) << "x" << alt_1 << std::string(10, '\0');
    // env runs `timeout 20 mivo ...`: a playback that never ends is killed.
    const run_result r = run("--play " + dir + "/self.mac:1 " + a.path, "< /dev/null", "timeout 20");
    EXPECT_EQ(r.output, a.path + ": saved\n");
    EXPECT_EQ(r.status, 0);
    std::ifstream in(a.path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each round plays two keys, the x and the key that plays the macro again, so 510 keys make
    // 510 / 2 = 255 x's.
    EXPECT_EQ(text, std::string(255, 'x') + "text\n");
}

// The keys come from the terminal once the text is read.
TEST(CommandLine, StandardInputIsReadIntoANewBuffer) {
    screen_options options;
    // The shell's pipe is the editor's standard input while its output stays on the
    // pseudo-terminal, so this is not refused as input from /dev/null is.
    options.args = {"-c", std::string("seq 100 | exec '") + MIVO_BINARY + "' -"};
    pty_screen s(options);
    s.use_binary("/bin/sh");
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "/ 100 ")) << s.row_text(24);
    EXPECT_NE(s.row_text(24).find("NEWFILE"), std::string::npos);
    EXPECT_TRUE(s.wait_for_text(0, "1 "));
    s.send("\x1b[1;5F");  // Ctrl-End
    ASSERT_TRUE(s.wait_for_text(24, "Row: 100 ")) << s.row_text(24);
    // Row 22 is the last text row, so the end of the piped text is at the bottom of the window.
    EXPECT_TRUE(s.wait_until([&] { return s.text_at(22, 0, 4) == "100 "; })) << s.row_text(22);
    s.send("\x1bx");
    // Text read from standard input counts as unsaved although no key changed it, so Alt-X asks
    // before it leaves.
    EXPECT_TRUE(s.wait_for_text(23, "Abandon Edits")) << "the text is nowhere else: " << s.row_text(23);
    s.send("y");
    EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
}  // namespace mivo::e2e
