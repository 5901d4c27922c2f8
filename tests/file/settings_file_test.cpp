// The settings file: its lines, where it is, and that only the user's own
// file is read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "file/settings_file.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

// Two names: MIVO_WORD takes anything, MIVO_NUMBER digits.
std::string check(std::string_view name, std::string_view value) {
    // An empty string accepts the line. Any other text refuses it and becomes the reason that
    // listed() and message() show after the line number.
    if (name == "MIVO_WORD") return {};
    if (name != "MIVO_NUMBER") return std::string(name) + " is not a setting";
    // The test for empty comes first because find_first_not_of finds nothing in an empty value
    // either, so "MIVO_NUMBER=" would otherwise pass as a number.
    return !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos
               ? std::string()
               : "MIVO_NUMBER must be a number";
}

// Flattens a result into one string, so that a case compares values, their order and the refused
// lines at once. The brackets make an empty value or a stray blank visible. Values come out in the
// container's own order, and the cases expect MIVO_WORD before MIVO_NUMBER as in their text, so a
// container sorted by name would fail them.
std::string listed(const settings_file& s) {
    std::string text;
    for (const auto& [name, value] : s.values) text += name + "=[" + value + "] ";
    for (const auto& bad : s.bad_lines) text += std::to_string(bad.line) + ": " + bad.why + "; ";
    return text;
}

struct parse_case {
    const char* name;
    std::string text;
    std::string listed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of the struct's bytes.
void PrintTo(const parse_case& c, std::ostream* out) { *out << c.name; }

class SettingsLines : public ::testing::TestWithParam<parse_case> {};

TEST_P(SettingsLines, AreReadAsTheUserWroteThem) {
    EXPECT_EQ(listed(parse_settings(GetParam().text, check)), GetParam().listed);
}

const parse_case parse_cases[] = {
    {"name_and_value", "MIVO_WORD=on\n", "MIVO_WORD=[on] "},
    {"comments_and_blank_lines", "# mine\n\n   # indented\nMIVO_NUMBER=8\n", "MIVO_NUMBER=[8] "},
    {"blanks_around_name_and_value", "  MIVO_WORD \t=  two words  \n", "MIVO_WORD=[two words] "},
    {"quotes_around_the_value", "MIVO_WORD=\"lpr -P x\"\nMIVO_NUMBER='4'\n", "MIVO_WORD=[lpr -P x] MIVO_NUMBER=[4] "},
    {"an_equals_sign_in_the_value", "MIVO_WORD=a=b\n", "MIVO_WORD=[a=b] "},
    {"carriage_returns_and_no_last_line_end", "MIVO_WORD=x\r\nMIVO_NUMBER=3", "MIVO_WORD=[x] MIVO_NUMBER=[3] "},
    {"a_byte_order_mark", "\xEF\xBB\xBFMIVO_WORD=x\n", "MIVO_WORD=[x] "},
    {"an_empty_value", "MIVO_WORD=\n", "MIVO_WORD=[] "},
    {"bad_lines_are_named_and_the_rest_applies",
     "MIVO_WORD=first\njust words\nMIVO_NUMBER=eight\nMIVO_OTHER=1\nMIVO_NUMBER=8\n",
     "MIVO_WORD=[first] MIVO_NUMBER=[8] 2: no = in it; 3: MIVO_NUMBER must be a number; 4: MIVO_OTHER is not a "
     "setting; "},
    {"a_control_byte_in_a_name_is_shown_harmlessly", "MIVO_\x1b[2J=1\n", "1: MIVO_?[2J is not a setting; "},
};

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(SettingsFile, SettingsLines, ::testing::ValuesIn(parse_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, TheLastLineOfANameWins) {
    const settings_file s = parse_settings("MIVO_WORD=one\nMIVO_WORD=two\n", check);
    EXPECT_STREQ(s.find("MIVO_WORD"), "two");
    // A name the text does not set gives a null pointer, which keeps it apart from a name set to
    // an empty value.
    EXPECT_EQ(s.find("MIVO_NUMBER"), nullptr);
    EXPECT_EQ(s.find("HOME"), nullptr);
}

TEST(SettingsFile, TheMessageRowNamesTheLinesLeftOut) {
    EXPECT_EQ(parse_settings("MIVO_WORD=1\n", check).message(), "");
    // The blank first line counts, so the number is the one an editor shows.
    EXPECT_EQ(parse_settings("\nMIVO_NUMBER=x\n", check).message(),
              " Settings File Line 2 Ignored: MIVO_NUMBER must be a number");
    EXPECT_EQ(parse_settings("a\nb\nMIVO_WORD=1\nc\n", check).message(),
              " Settings File Lines 1, 2 and 4 Ignored (mivo --help Says Why)");
}

// A null variable stands for one that is not set; an empty path means that no place for the file
// could be worked out.
struct path_case {
    const char* xdg_config_home;
    const char* home;
    const char* path;
};

TEST(SettingsFile, LivesInTheUsersConfigurationDirectory) {
    const path_case cases[] = {
        {"/cfg", "/home/me", "/cfg/mivo/settings"},
        {nullptr, "/home/me", "/home/me/.config/mivo/settings"},
        {"", "/home/me", "/home/me/.config/mivo/settings"},
        {"relative/cfg", "/home/me", "/home/me/.config/mivo/settings"},  // not absolute: ignored
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const path_case& c : cases) {
        // The lambda below captures nothing, yet it can name a static variable. The assignment
        // stands apart because a static's initializer would run in the first round only.
        static const path_case* current;
        current = &c;
        EXPECT_EQ(settings_file_path([](const char* name) -> const char* {
                      const std::string_view n = name;
                      return n == "XDG_CONFIG_HOME" ? current->xdg_config_home : n == "HOME" ? current->home : nullptr;
                  }),
                  c.path);
    }
}

class SettingsFileOnDisk : public file_test {
protected:
    // Reads the disk anew at each call, so a test can change the file's mode or owner and ask
    // again.
    settings_file read_it() const { return read_settings_file(path("settings"), check); }
};

TEST_F(SettingsFileOnDisk, AMissingFileIsNoFault) {
    const settings_file s = read_it();
    EXPECT_FALSE(s.found);
    EXPECT_EQ(s.message(), "");
    EXPECT_EQ(read_settings_file(path("no-dir/settings"), check).message(), "");
    // Here a part of the path is a plain file, which the system reports with another error
    // (ENOTDIR) than a missing name (ENOENT). Both must pass silently.
    write("plain", "x");
    EXPECT_EQ(read_settings_file(path("plain/settings"), check).message(), "") << "a file where the folder would be";
}

TEST_F(SettingsFileOnDisk, TheUsersOwnFileIsRead) {
    write("settings", "MIVO_WORD=yes\nMIVO_NUMBER=no\n", 0600);
    const settings_file s = read_it();
    EXPECT_TRUE(s.found);
    EXPECT_STREQ(s.find("MIVO_WORD"), "yes");
    EXPECT_EQ(s.message(), " Settings File Line 2 Ignored: MIVO_NUMBER must be a number");
    EXPECT_NE(s.describe().find("line 2 ignored: MIVO_NUMBER must be a number"), std::string::npos) << s.describe();
}

TEST_F(SettingsFileOnDisk, ALinkToTheUsersOwnFileIsRead) {
    write("dotfiles", "MIVO_WORD=linked\n");
    // On Linux a link's own mode reads as 0777, so the permission rules have to be applied to the
    // file it leads to.
    ASSERT_EQ(symlink(path("dotfiles").c_str(), path("settings").c_str()), 0);
    EXPECT_STREQ(read_it().find("MIVO_WORD"), "linked");
}

// A file others may change could run their command (MIVO_PRINTER): nothing
// of it is taken.
TEST_F(SettingsFileOnDisk, AFileOthersMayWriteIsNotRead) {
    write("settings", "MIVO_WORD=theirs\n");
    // 0646 lets others write but not the group, so only the rule about others can refuse the file.
    chmod(path("settings").c_str(), 0646);
    settings_file s = read_it();
    EXPECT_EQ(s.find("MIVO_WORD"), nullptr);
    EXPECT_EQ(s.message(), " Settings File NOT Read: it may be written by others");

    // The file itself is put right first, which leaves the folder as the only reason. Whoever may
    // write in a folder can put another file under the same name, whatever the file's mode.
    chmod(path("settings").c_str(), 0644);
    chmod(dir().c_str(), 0777);
    s = read_it();
    EXPECT_EQ(s.find("MIVO_WORD"), nullptr);
    EXPECT_EQ(s.message(), " Settings File NOT Read: its folder may be written by others");
    chmod(dir().c_str(), 0700);
}

TEST_F(SettingsFileOnDisk, AGroupWritableFileIsReadOnlyWhenTheGroupIsTheUsers) {
    write("settings", "MIVO_WORD=ours\n");
    chmod(path("settings").c_str(), 0664);
    EXPECT_STREQ(read_it().find("MIVO_WORD"), "ours") << "the user's own group";
    // The skip comes after the first expectation, so that half is checked for ordinary users too.
    if (geteuid() != 0) GTEST_SKIP() << "changing the file's group needs root";
    // The owner stays root, the user running the test, and the mode stays 0664; only the group
    // differs from the read that succeeded.
    ASSERT_EQ(chown(path("settings").c_str(), 0, 65534), 0);
    EXPECT_EQ(read_it().message(), " Settings File NOT Read: it may be written by its group");
}

TEST_F(SettingsFileOnDisk, AFileOfAnotherUserIsNotRead) {
    if (geteuid() != 0) GTEST_SKIP() << "making a file another user's needs root";
    write("settings", "MIVO_WORD=theirs\n");
    give_to_unprivileged("settings");
    const settings_file s = read_it();
    EXPECT_EQ(s.find("MIVO_WORD"), nullptr);
    EXPECT_EQ(s.message(), " Settings File NOT Read: it belongs to another user");
    EXPECT_NE(s.describe().find("NOT read: it belongs to another user"), std::string::npos) << s.describe();
}

TEST_F(SettingsFileOnDisk, NoFileButARegularOneIsRead) {
    // Opening a FIFO to read normally waits for a writer, and none ever comes here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(mkfifo(path("settings").c_str(), 0600), 0);
    EXPECT_EQ(read_it().message(), " Settings File NOT Read: not a regular file") << "and the start does not hang";
    std::filesystem::remove(path("settings"));
    std::filesystem::create_directory(path("settings"));
    EXPECT_EQ(read_it().message(), " Settings File NOT Read: not a regular file");
    std::filesystem::remove(path("settings"));
    // 70 * 1024 is 71,680 bytes against a limit of 65,536. The text is a single comment line, so
    // nothing but its size can be the reason.
    write("settings", std::string(70 * 1024, '#'));
    EXPECT_EQ(read_it().message(), " Settings File NOT Read: larger than 64 KB");
}

}  // namespace
}  // namespace mivo::testing
