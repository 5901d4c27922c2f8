// The settings file and a project's .editorconfig with the real program:
// what the user sees at start-up, what --help says, what a save writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/pty_screen.h"
#include "editor/setting_names.h"

namespace mivo::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* alt_f2 = "\x1b[1;3Q";

// A directory of the test's own, removed afterwards.
class scratch_dir {
public:
    scratch_dir() {
        std::string pattern = (fs::temp_directory_path() / "mivo-settings-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~scratch_dir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    // Makes the parent directories first, so that a name such as mivo/settings works in an empty
    // directory.
    void write(const std::string& name, const std::string& text, mode_t mode = 0600) const {
        fs::create_directories(fs::path(path_ + "/" + name).parent_path());
        std::ofstream(path_ + "/" + name, std::ios::binary) << text;
        // The mode is set by hand because the umask cuts that of a new file: with umask 022 it
        // would be 0644, without the write bit for others that 0606 has to show.
        chmod((path_ + "/" + name).c_str(), mode);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
};

// Runs the command through the shell and returns its standard output only. The exit status is
// dropped, and a pipe that cannot be opened gives an empty string.
std::string output_of(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

const std::string settings_text = "# mine\nMIVO_INSERT=off\nMIVO_TAB_WIDTH=0\nMIVO_CHARSET = CP437\n";

TEST(SettingsFile, AppliesAtStartAndNamesItsBadLine) {
    scratch_dir config;
    config.write("mivo/settings", settings_text);
    screen_options options;
    options.env["XDG_CONFIG_HOME"] = config.path();
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(23, "Settings File Line 3 Ignored: MIVO_TAB_WIDTH must be a number from 1 to 16"))
        << s.row_text(23);
    EXPECT_EQ(s.text_at(24, 46, 1), "O") << "overwrite, from the file: " << s.row_text(24);
    s.send("\xc3\xa9");  // e-acute, in the code page from the file (the locale says UTF-8)
    s.send(alt_f2);
    ASSERT_TRUE(s.wait_for_text(23, "Rename Buffer To")) << s.row_text(23);
    // The buffer was started without a file name, so saving asks for one first.
    s.send(s.directory() + "/e.txt\r");
    ASSERT_TRUE(s.wait_until([&] { return fs::exists(s.directory() + "/e.txt"); }));
    s.send("\x1bx");
    EXPECT_EQ(s.wait_exit(), 0);
    // Read only after the editor has ended, since a file can exist before its bytes are in it. The
    // two UTF-8 bytes C3 A9 have become the single code page 437 byte 82, and the line has gained
    // its end.
    std::ifstream saved(s.directory() + "/e.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()), "\x82\n");
}

TEST(SettingsFile, TheEnvironmentWins) {
    scratch_dir config;
    config.write("mivo/settings", settings_text);
    screen_options options;
    options.env["XDG_CONFIG_HOME"] = config.path();
    options.env["MIVO_INSERT"] = "on";
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    EXPECT_EQ(s.text_at(24, 46, 1), "I") << s.row_text(24);
}

TEST(SettingsFile, OneOthersMayWriteIsNotRead) {
    scratch_dir config;
    // 0606 lets others write, which is enough for the whole file to be refused, its good lines
    // included.
    config.write("mivo/settings", settings_text, 0606);
    screen_options options;
    options.env["XDG_CONFIG_HOME"] = config.path();
    pty_screen s(options);
    s.start();
    ASSERT_TRUE(s.wait_for_text(23, "Settings File NOT Read: it may be written by others")) << s.row_text(23);
    EXPECT_EQ(s.text_at(24, 46, 1), "I") << "nothing of it applies";
}

TEST(SettingsFile, HelpListsEveryNameAndWhatTheFileGave) {
    scratch_dir config;
    config.write("mivo/settings", settings_text);
    const std::string help =
        output_of("XDG_CONFIG_HOME='" + config.path() + "' '" + std::string(MIVO_BINARY) + "' --help");
    // The names come from the editor's own table, so one added there must show up in the help too.
    // The spaces around it keep a name from matching inside a longer one.
    for (const setting_name& n : setting_names())
        EXPECT_NE(help.find(std::string("  ") + n.name + " "), std::string::npos) << n.name;
    EXPECT_NE(help.find("Settings file: " + config.path() + "/mivo/settings (2 settings)\n"
                        "  line 3 ignored: MIVO_TAB_WIDTH must be a number from 1 to 16\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("Text here: code page 437 (MIVO_CHARSET)"), std::string::npos) << "from the file";
}

TEST(SettingsFile, TheManualAndTheReadmeListEveryName) {
    for (const char* doc : {"/data/mivo.1", "/README.md"}) {
        std::ifstream in(std::string(MIVO_SOURCE_DIR) + doc);
        // The braces matter: with parentheses this would declare a function.
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that cannot be opened also reads as empty, and is reported here once instead of
        // once for each name.
        ASSERT_FALSE(text.empty()) << doc;
        for (const setting_name& n : setting_names()) EXPECT_NE(text.find(n.name), std::string::npos) << n.name << " in " << doc;
    }
}

// In a project whose .editorconfig says CR LF, a new file is saved with CR
// LF; with MIVO_EDITORCONFIG=off with the new-file setting's LF.
TEST(EditorConfig, ANewFileInAProjectTakesItsLineEnds) {
    for (const bool on : {true, false}) {
        scratch_dir project;
        // With root = true the search for further .editorconfig files stops here, so none in a
        // directory above can change the result.
        project.write(".editorconfig", "root = true\n[*]\nindent_style = space\nindent_size = 4\nend_of_line = crlf\n",
                      0644);
        screen_options options;
        options.env["MIVO_EDITORCONFIG"] = on ? "on" : "off";
        options.args = {project.path() + "/new.txt"};
        pty_screen s(options);
        s.start();
        ASSERT_TRUE(s.wait_for_text(24, "File : ")) << s.row_text(24);
        // Comparing with on checks both runs: the message must be there in the first and missing
        // in the second.
        EXPECT_EQ(s.row_text(23).find("Settings From .editorconfig") != std::string::npos, on) << s.row_text(23);
        s.send("a\rb");
        s.send(alt_f2);
        ASSERT_TRUE(s.wait_for_text(23, "File Saved")) << s.row_text(23);
        s.send("\x1bx");
        EXPECT_EQ(s.wait_exit(), 0);
        // Only one Enter was typed, yet both lines end in a line end, because the save completes
        // the last line as well.
        EXPECT_EQ(project.read("new.txt"), on ? "a\r\nb\r\n" : "a\nb\n");
    }
}

}  // namespace
}  // namespace mivo::e2e
