/*
 * Covers the help file and its viewer: the shape of the shipped file, where the viewer looks for
 * it, how its bytes land on the screen, scrolling, and what happens when file or memory is
 * lacking. The fixture moves each viewer test into its own work directory with an empty PATH, so
 * only help files the test provides can be found. A test then writes MIVO.HLP, starts the editor,
 * presses F1 and reads the rows. The next key that does not scroll closes the viewer and must have
 * no other effect.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "screen/help.h"
#include "support/editor_harness.h"
#include "support/scratch_files.h"

namespace mivo::testing {
namespace {

namespace fs = std::filesystem;

// The help file as shipped: what the editor reads from it (line ends dropped
// as text mode drops CR) must be 25 rows of exactly 80 characters.
TEST(HelpFile, IsTwentyFiveLinesOfEightyCharacters) {
    const std::string text = read_file(MIVO_HELP_SOURCE);
    ASSERT_EQ(text.find('\x1A'), std::string::npos) << "a Ctrl-Z would end the text early";
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "the last line has its line end";
        std::string line = text.substr(at, end - at);
        // One CR before the line end is accepted, because text mode drops it. A CR elsewhere in
        // the line would shift the characters after it, so the next check rejects it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        EXPECT_EQ(line.find('\r'), std::string::npos) << "line " << lines.size();
        lines.push_back(line);
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 25u);
    for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].size(), 80u) << "line " << k;
}

// A fresh current directory and PATH for each test; both come back afterwards.
class HelpViewer : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        // The value is copied at once, since the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* path = std::getenv("PATH")) old_path_ = path;
        ASSERT_FALSE(scratch_.path.empty());
        fs::create_directories(dir_ / "work");
        ASSERT_EQ(chdir((dir_ / "work").c_str()), 0);
        setenv("PATH", "", 1);
    }
    // Google Test calls this even after a failed assertion in SetUp, so the directory and PATH do
    // not leak into later tests.
    void TearDown() override {
        EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
        setenv("PATH", old_path_.c_str(), 1);
    }

    // A help file whose line k is 80 copies of one letter (A, B, ...), with
    // the given line end.
    static std::string lettered_help(const std::string& line_end = "\r\n") {
        std::string text;
        for (int k = 0; k < 25; ++k) text += std::string(80, static_cast<char>('A' + k)) + line_end;
        return text;
    }
    fs::path put_help(const fs::path& dir, const std::string& text) {
        fs::create_directories(dir);
        // Binary mode keeps the line ends exactly as the caller chose them. The temporary stream
        // closes at the end of the statement, so the file is complete before the editor opens it.
        std::ofstream(dir / "MIVO.HLP", std::ios::binary) << text;
        return dir;
    }
    // Without this the viewer could fall back on an installed help file, and a test for a missing
    // file would find one.
    static void no_installed_copy(editor_harness& h) { h.ed.help.help_dirs.clear(); }

    scratch_dir scratch_{"mivo-help"};
    // Initialised from scratch_, which must therefore stay declared above it.
    fs::path dir_{scratch_.path};
    std::string old_cwd_, old_path_;
};

TEST_F(HelpViewer, ShowsLineKOnRowKOverTheWholeScreen) {
    for (int rows : {24, 25, 50}) {
        editor_harness h(rows);
        no_installed_copy(h);
        put_help(".", lettered_help());
        h.start({"x"});
        h.keys({key::f1});
        // On 24 rows the last help line, the row of Y, falls off the bottom. On 50 rows the help
        // ends at row 24 and blanks follow.
        const int shown = std::min(rows, 25);
        for (int r = 0; r < shown; ++r) {
            EXPECT_EQ(h.row(r), std::string(80, static_cast<char>('A' + r))) << r << " of " << rows;
            EXPECT_EQ(h.at(r, 40).attr, h.ed.attr_status);
        }
        // Rows below the help text carry the message attribute, not the status attribute of the
        // help itself.
        for (int r = 25; r < rows; ++r) {
            EXPECT_EQ(h.row(r), std::string(80, ' ')) << r;
            EXPECT_EQ(h.at(r, 0).attr, h.ed.attr_message);
        }
        EXPECT_TRUE(h.pc.cursor_hidden());
    }
}

// On 21 rows the 25 help rows scroll: the top row shown after each key.
TEST_F(HelpViewer, ScrollsOnAScreenLowerThanTheHelpText) {
    editor_harness h(21);
    no_installed_copy(h);
    put_help(".", lettered_help());
    h.start({"x"});
    const std::string text_row = h.row(0);
    h.keys({key::f1});
    struct step { int key; char top; };
    // The steps build on each other. With 25 help lines on 21 rows the top line can go no further
    // than index 25 - 21 = 4, the row of E.
    const step steps[] = {
        {key::up, 'A'},    // already at the top
        {key::down, 'B'}, {key::down, 'C'},
        {key::pgdn, 'E'},  // a page down stops at the last help row
        {key::down, 'E'},
        {key::up, 'D'},
        {key::pgup, 'A'},
        {key::pgdn, 'E'},
    };
    for (const step& s : steps) {
        h.keys({s.key});
        for (int r = 0; r < 21; ++r)
            ASSERT_EQ(h.row(r), std::string(80, static_cast<char>(s.top + r))) << "row " << r;
    }
    h.keys({key::alt_x});  // any other key ends the help and is not carried out
    EXPECT_FALSE(h.finished());
    EXPECT_EQ(h.row(0), text_row);
    EXPECT_EQ(h.trimmed(19), " Press F1 for Help");
}

TEST_F(HelpViewer, AnyKeyEndsItAndDoesNothingElse) {
    editor_harness h;
    no_installed_copy(h);
    put_help(".", lettered_help("\n"));
    h.start({"x"});
    std::vector<std::string> before;
    for (int r = 0; r < 25; ++r) before.push_back(h.row(r));
    h.keys({key::f1});
    h.keys({key::alt_x});  // taken by the help screen, so the editor goes on
    EXPECT_FALSE(h.finished());
    for (int r = 0; r < 25; ++r) {
        if (r == 23) continue;  // the message row has moved on
        EXPECT_EQ(h.row(r), before[r]) << r;
    }
    EXPECT_EQ(h.trimmed(23), " Press F1 for Help");
}

TEST_F(HelpViewer, LinesAreTakenByPosition) {
    editor_harness h;
    no_installed_copy(h);
    std::string text = lettered_help("\n");
    text.erase(0, 1);  // line 0 has 79 characters
    text[80] = 'b';  // the first character of line 1, which falls where a line end is skipped
    put_help(".", text);
    h.start({"x"});
    h.keys({key::f1});
    EXPECT_EQ(h.row(0).substr(0, 79), std::string(79, 'A'));
    EXPECT_EQ(h.at(0, 79).ch, '\n') << "the line end shows as its glyph";
    EXPECT_EQ(h.row(1), std::string(79, 'B') + '\n') << "the rows after it shift by one";
}

TEST_F(HelpViewer, ShortFileLeavesTheRestBlankAndCtrlZEndsIt) {
    editor_harness h;
    no_installed_copy(h);
    // Each line takes 82 bytes with CR and LF, so three whole lines come before the Ctrl-Z. The
    // full copy after it would fill the rows below if reading went on.
    put_help(".", lettered_help().substr(0, 3 * 82) + "\x1A" + lettered_help());
    h.start({"x"});
    h.keys({key::f1});
    EXPECT_EQ(h.row(2), std::string(80, 'C'));
    for (int r = 3; r < 25; ++r) {
        EXPECT_EQ(h.row(r), std::string(80, ' ')) << r;
        EXPECT_EQ(h.at(r, 5).attr, h.ed.attr_status);
    }
}

// Where the help file is looked for, nearest first.
TEST_F(HelpViewer, CurrentDirectoryThenPathThenInstalledCopy) {
    // Every byte of such a file is the same letter, even those skipped as line ends, so one row
    // tells which file was opened.
    const fs::path installed = put_help(dir_ / "installed", std::string(25 * 81, 'I'));
    const fs::path first = put_help(dir_ / "first", std::string(25 * 81, 'P'));
    const fs::path second = put_help(dir_ / "second", std::string(25 * 81, 'Q'));
    fs::create_directories(dir_ / "empty");
    struct place_case {
        std::string path;
        bool in_cwd;
        char shown;
    } cases[] = {
        {"", false, 'I'},
        {(dir_ / "empty").string() + "::" + second.string() + ":" + first.string(), false, 'Q'},
        {first.string() + ":" + second.string(), false, 'P'},
        {first.string(), true, 'W'},
    };
    for (const place_case& c : cases) {
        // Each case starts without a local copy, which would otherwise win over PATH and the
        // installed directory.
        fs::remove("MIVO.HLP");
        if (c.in_cwd) put_help(".", std::string(25 * 81, 'W'));
        setenv("PATH", c.path.c_str(), 1);
        editor_harness h;
        // The first directory does not exist, so the search has to go on to the second.
        h.ed.help.help_dirs = {(dir_ / "nowhere").string(), installed.string()};
        h.start({"x"});
        h.keys({key::f1});
        EXPECT_EQ(h.row(12), std::string(80, c.shown)) << "PATH " << c.path;
    }
}

// An empty or binary help file is shown for what it is, every byte as its
// glyph; the viewer ends with any key as always.
TEST_F(HelpViewer, EmptyOrBinaryFileShowsWhatItHolds) {
    std::string binary;
    // Since 7 and 256 share no factor, any 256 bytes in a row run through all values. Value 26,
    // first reached at i = 223, is Ctrl-Z and would end the text, so 1 takes its place. A zero
    // byte comes up at i = 73 and must not stop the display.
    for (int i = 0; i < 25 * 82; ++i) binary += static_cast<char>((i * 7 + 1) % 256 == 26 ? 1 : (i * 7 + 1) % 256);
    for (const std::string& text : {std::string(), binary}) {
        editor_harness h;
        no_installed_copy(h);
        put_help(".", text);
        h.start({"x"});
        h.keys({key::f1});
        if (text.empty()) EXPECT_EQ(h.row(0), std::string(80, ' '));
        else EXPECT_NE(h.row(0), std::string(80, ' '));
        h.keys({'q'});
        EXPECT_EQ(h.trimmed(0), "") << "the key ended the viewer and typed nothing";
        EXPECT_FALSE(h.finished());
    }
}

TEST_F(HelpViewer, MissingFileOrNoMemoryShowsMessage45) {
    // The missing file has to come first: the second round writes MIVO.HLP into the same
    // directory, where it would stay for a later round.
    for (bool memory_short : {false, true}) {
        editor_harness h;
        no_installed_copy(h);
        if (memory_short) put_help(".", lettered_help());
        h.start({"x"});
        std::vector<std::string> before;
        for (int r = 0; r < 23; ++r) before.push_back(h.row(r));
        const std::uint64_t spare = h.ed.budget.free_bytes();
        if (memory_short) {
            // Leaves one byte less than the help text needs, the closest case that must still
            // fail.
            ASSERT_TRUE(h.ed.budget.take(spare - (help_bytes - 1)));
        }
        h.keys({key::f1});
        EXPECT_EQ(h.trimmed(23), " Help NOT Available") << memory_short;
        for (int r = 0; r < 23; ++r) EXPECT_EQ(h.row(r), before[r]) << r;
        if (memory_short) {
            EXPECT_EQ(h.ed.budget.free_bytes(), help_bytes - 1u) << "nothing kept";
            // Returns what the test itself took, so that the budget balances before the editor is
            // destroyed.
            h.ed.budget.give(spare - (help_bytes - 1));
        }
    }
}

TEST_F(HelpViewer, ReleasesTheHelpTextAfterwards) {
    editor_harness h;
    no_installed_copy(h);
    put_help(".", lettered_help());
    h.start({"x"});
    const std::uint64_t before = h.ed.budget.free_bytes();
    h.keys({key::f1});
    // At least help_bytes must be gone; the viewer may count other memory besides the text.
    EXPECT_LE(h.ed.budget.free_bytes(), before - help_bytes) << "the text is counted while shown";
    h.keys({'q'});
    EXPECT_EQ(h.ed.budget.free_bytes(), before);
}

#ifdef __linux__
TEST(HelpSearch, InstalledPlacesFollowTheProgram) {
    const std::vector<std::string> dirs = installed_help_dirs();
    ASSERT_EQ(dirs.size(), 3u);
    char self[PATH_MAX];
    // readlink adds no terminating zero, so the path below is built from the length n.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string own = fs::path(std::string(self, n)).parent_path().string();
    EXPECT_EQ(dirs[0], own);
    // The directories are compared as plain strings, so the .. must stay in the path unresolved.
    EXPECT_EQ(dirs[1], own + "/../share/mivo");
    EXPECT_EQ(dirs[2], MIVO_DATA_DIR);
}
#endif

}  // namespace
}  // namespace mivo::testing
