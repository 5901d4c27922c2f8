// The command line: file names with the line and column to start at,
// standard input, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/command_line.h"

namespace mivo::testing {
namespace {

// The names that exist, as far as these tests go.
bool exists(const std::string& name) {
    // Three of these names themselves end in a colon and digits, so the rows can tell a name taken
    // whole from a name with a position after it.
    static const char* const present[] = {"main.c", "notes:3", "log:2:7", "a:1"};
    return std::any_of(std::begin(present), std::end(present), [&](const char* p) { return name == p; });
}

// A row gives only the fields it is about: {"main.c", 20} sets name and line, and the rest take
// start_file's own defaults, which the parser's result must match.
struct start_case {
    std::vector<std::string> args;
    std::vector<start_file> files;  // name, line, column, text_fd
};

bool same(const start_file& a, const start_file& b) {
    return a.name == b.name && a.line == b.line && a.column == b.column && a.text_fd == b.text_fd;
}

// Used only in failure messages. The row "+5", "-" reads here as "{NEWFILE 5:0 stdin} ", since a
// text_fd of 0 or more marks text that comes from a descriptor.
std::string shown(const std::vector<start_file>& files) {
    std::string text;
    for (const start_file& f : files)
        text += "{" + f.name + " " + std::to_string(f.line) + ":" + std::to_string(f.column) +
                (f.text_fd >= 0 ? " stdin" : "") + "} ";
    return text;
}

TEST(CommandLine, FilesWithTheLineAndColumnToStartAt) {
    // A trailing number is a position only when the whole argument is not an existing name. For
    // "a:1:2" the whole is not present but "a:1" is, so 2 is the line. A number too large for an
    // int stops at 2147483647 instead of wrapping. A "+7" waits for the next file and does not
    // stick: in the row with three files c.c gets no line. After "--" nothing is special any more,
    // so "-", "+3" and "f:2" are all plain names.
    const start_case cases[] = {
        {{"main.c"}, {{"main.c"}}},
        {{"+20", "main.c"}, {{"main.c", 20}}},
        {{"main.c:20"}, {{"main.c", 20}}},
        {{"main.c:20:5"}, {{"main.c", 20, 5}}},
        {{"main.c:20:5:"}, {{"main.c", 20, 5}}},   // as a compiler prints it
        {{"new.c:8"}, {{"new.c", 8}}},             // a new file takes the position too
        {{"notes:3"}, {{"notes:3"}}},              // a name that exists is taken whole
        {{"notes:3:9"}, {{"notes:3", 9}}},
        {{"log:2:7"}, {{"log:2:7"}}},
        {{"a:1:2"}, {{"a:1", 2}}},                 // the longest name that exists
        {{"main.c:x"}, {{"main.c:x"}}},
        {{"main.c:"}, {{"main.c:"}}},
        {{":5"}, {{":5"}}},
        {{"main.c:99999999999"}, {{"main.c", 2147483647}}},
        {{"a.c", "+7", "b.c", "c.c"}, {{"a.c"}, {"b.c", 7}, {"c.c"}}},
        {{"a.c", "+7"}, {{"a.c", 7}}},             // after the last file: the first
        {{"+7", "b.c:3"}, {{"b.c", 3}}},           // the file's own position wins
        {{"+x"}, {{"+x"}}},
        {{"+"}, {{"+"}}},
        {{"--", "-", "+3", "f:2"}, {{"-"}, {"+3"}, {"f:2"}}},
        {{"-", "b.c"}, {{"NEWFILE", 0, 0, 0}, {"b.c"}}},
        {{"+5", "-"}, {{"NEWFILE", 5, 0, 0}}},
    };
    for (const start_case& c : cases) {
        const command_line got = read_command_line(c.args, exists);
        EXPECT_EQ(got.what, command_line::action::edit) << c.args[0] << ": " << got.complaint;
        // The form of std::equal with both ends also compares the lengths, so a file too many or
        // too few fails here and nothing is read past the shorter list.
        EXPECT_TRUE(std::equal(got.files.begin(), got.files.end(), c.files.begin(), c.files.end(), same))
            << c.args[0] << " gave " << shown(got.files);
    }
}

TEST(CommandLine, OptionsAndWhatIsRefused) {
    using action = command_line::action;
    // Arguments are judged from left to right and the first that settles the matter wins: "--help"
    // before "-x" gives help, "-x" before "--help" gives the error. The complaint must be empty
    // for the actions that are no error.
    const struct {
        std::vector<std::string> args;
        action what;
        std::string complaint;
    } cases[] = {
        {{"--help", "-x"}, action::help, ""},
        {{"f", "--version", "--nonsense"}, action::version, ""},
        {{"--recover", "--nonsense"}, action::recover, ""},
        {{"-x", "--help"}, action::error, "unknown option '-x' (mivo --help lists the options)"},
        {{"-", "-"}, action::error, "standard input (-) can be read only once"},
        {{"a.c", "--play"}, action::error, "option '--play' needs a value"},
        {{"--play", "m.mac", "a.c"}, action::error, "--play wants MACROFILE:N, N a register from 0 to 9"},
        {{"--play", "m.mac:12", "a.c"}, action::error, "--play wants MACROFILE:N, N a register from 0 to 9"},
        {{"--play", "m.mac:1"}, action::error, "--play wants the files to play the macro over"},
        {{"--play", "m.mac:1", "-"}, action::error, "--play works on files, not on standard input (-)"},
        {{"--times", "2", "a.c"}, action::error, "--times goes with --play"},
        {{"--play", "m:1", "--times", "-1", "a"}, action::error, "--times wants a count (0: until nothing changes)"},
    };
    for (const auto& c : cases) {
        const command_line got = read_command_line(c.args, exists);
        EXPECT_EQ(got.what, c.what) << c.args[0];
        EXPECT_EQ(got.complaint, c.complaint) << c.args[0];
    }
}

TEST(CommandLine, PlayTakesTheMacroTheCountAndTheFiles) {
    // The count comes before the macro here, so the options may not depend on each other's order.
    // The register is cut off the macro's name, while "main.c:4" keeps its usual meaning of file
    // and line.
    const command_line got =
        read_command_line({"--times", "0", "--play", "dir/m.mac:3", "a.c", "main.c:4"}, exists);
    ASSERT_EQ(got.what, command_line::action::play) << got.complaint;
    EXPECT_EQ(got.play.macro_file, "dir/m.mac");
    EXPECT_EQ(got.play.macro, 3);
    EXPECT_EQ(got.play.times, 0);
    const std::vector<start_file> files{{"a.c"}, {"main.c", 4}};
    EXPECT_TRUE(std::equal(got.files.begin(), got.files.end(), files.begin(), files.end(), same))
        << shown(got.files);
    // A count of 0 is a request of its own, to play until nothing changes, so a missing --times
    // must give 1 and not 0.
    EXPECT_EQ(read_command_line({"--play", "m:0", "a.c"}, exists).play.times, 1) << "once by default";
}

}  // namespace
}  // namespace mivo::testing
