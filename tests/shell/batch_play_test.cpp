// --play: a macro register played over a small tree of C files, with no
// terminal; what each file gets and the line that tells it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "shell/batch_play.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

// A macro file whose register 1 holds these keys (the others empty).
std::string macro_file(const std::string& keys) {
    return std::string("MIVO.MAC") + '\0' + keys + '\0' + std::string(8, '\0');
}

std::string code(int key) { return std::string(1, static_cast<char>(key)); }

// Finds the next TODO and makes it DONE.
const std::string todo_to_done = code(key::alt_s) + "TODO\r" + std::string(4, static_cast<char>(key::del)) + "DONE";

class BatchPlay : public file_test {
protected:
    std::vector<std::string> play(const std::string& keys, long times, const std::vector<std::string>& names,
                                  bool* all = nullptr) {
        write("m.mac", macro_file(keys));
        const play_request request{path("m.mac"), 1, times};
        std::vector<start_file> files;
        for (const std::string& name : names) files.push_back({path(name)});
        std::vector<std::string> lines;
        const bool went_through = play_over_files(request, files, settings_, [&](const std::string& line) {
            lines.push_back(line.substr(dir().size() + 1));
        });
        if (all) *all = went_through;
        return lines;
    }
    play_settings settings_{64ull << 20, nullptr};
};

TEST_F(BatchPlay, UntilASearchFindsNothingOverEveryFile) {
    write("a.c", "int a; /* TODO */\n\t/* TODO: more */\nint b;\n// TODO\n");
    write("b.c", "int main(void) { return 0; }\r\n");
    write("c.c", "/* TODO */\r\n");
    bool all = false;
    const auto lines = play(todo_to_done, 0, {"a.c", "b.c", "c.c"}, &all);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.c: saved", "b.c: unchanged", "c.c: saved"}));
    EXPECT_TRUE(all);
    EXPECT_EQ(read("a.c"), "int a; /* DONE */\n\t/* DONE: more */\nint b;\n// DONE\n")
        << "the playback that found nothing did not go on deleting";
    EXPECT_EQ(read("b.c"), "int main(void) { return 0; }\r\n");
    EXPECT_EQ(read("c.c"), "/* DONE */\r\n") << "its own line ends";
}

TEST_F(BatchPlay, TimesCountsThePlaybacks) {
    write("a.c", "one\ntwo\nthree\n");
    play(code(key::home) + "// " + code(key::down), 2, {"a.c"});
    EXPECT_EQ(read("a.c"), "// one\n// two\nthree\n");
    // A line has no length limit: a macro that changes the text every time
    // plays until the memory is used up.
    settings_.memory = 64 * 1024;
    play(";", 0, {"a.c"});
    const std::string text = read("a.c");
    const std::size_t typed = text.find_first_not_of(';');
    EXPECT_GT(typed, 8'000u);
    EXPECT_EQ(text.substr(typed), "// one\n// two\nthree\n");
}

// Nobody is there to say yes: a file that loading changed, or one that cannot
// be read, is left alone and the line says why.
// Each file's buffer is opened as the editor opens it: its .editorconfig
// sets the tab width the cursor's column follows.
TEST_F(BatchPlay, EachFileTakesItsOwnSettings) {
    write(".editorconfig", "root = true\n[*.c]\ntab_width = 2\n");
    write("a.c", "\tx\n0123456789\n");
    const auto lines = play(code(key::end) + code(key::down) + "|", 1, {"a.c"});
    EXPECT_EQ(lines, std::vector<std::string>{"a.c: saved"});
    EXPECT_EQ(read("a.c"), "\tx\n01|23456789\n") << "End stood on the x, in column 2";
}

TEST_F(BatchPlay, WhatNeedsAnAnswerIsLeftAloneAndReported) {
    write("lossy.c", "b TODO\n\x1a" "after the end of code page 437 text\n");
    settings_.environment = [](const char* name) -> const char* {
        return std::string(name) == "MIVO_CHARSET" ? "CP437" : nullptr;
    };
    std::filesystem::create_directory(path("dir.c"));
    bool all = true;
    const auto lines = play(todo_to_done, 1, {"lossy.c", "missing.c", "dir.c"}, &all);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "lossy.c: not saved, No to: Loading Changed This File - Save It As Shown ? (Y/N)");
    EXPECT_EQ(lines[1], "missing.c: File Not Found");
    EXPECT_EQ(lines[2], "dir.c: File Could NOT Be Read - Nothing Loaded");
    EXPECT_FALSE(all);
    EXPECT_EQ(read("lossy.c"), "b TODO\n\x1a" "after the end of code page 437 text\n");
    EXPECT_FALSE(exists("missing.c"));
}

// A macro that leaves a dialog waiting gets No, then Esc.
TEST_F(BatchPlay, ADialogLeftWaitingGetsNoThenEsc) {
    write("a.c", "x = 1;\n");
    const struct {
        std::string keys, text, line;
    } cases[] = {
        {code(key::f5) + "x\r", "x = 1;\n", "a.c: unchanged"},               // the replacement prompt
        {"y" + code(key::ctrl_c), "yx = 1;\n", "a.c: saved"},                // Quit? N: goes on
        {code(key::f7) + code(key::f7), "yx = 1;\n", "a.c: unchanged"},      // the block menu
    };
    for (const auto& c : cases) {
        EXPECT_EQ(play(c.keys, 1, {"a.c"}), std::vector<std::string>{c.line}) << c.line;
        EXPECT_EQ(read("a.c"), c.text) << c.line;
    }
}

TEST_F(BatchPlay, AMacroFileWithoutTheRegisterIsRefusedBeforeAnyFile) {
    write("m.mac", macro_file(""));
    EXPECT_EQ(check_play_macro({path("m.mac"), 1, 1}, settings_), path("m.mac") + ": register 1: Macro NOT Defined");
    write("bad.mac", "not a macro file");
    EXPECT_EQ(check_play_macro({path("bad.mac"), 1, 1}, settings_),
              path("bad.mac") + ": File is NOT a Mivo Macro File - Not Loaded");
    EXPECT_EQ(check_play_macro({path("none.mac"), 1, 1}, settings_), path("none.mac") + ": Error Opening File");
    write("m.mac", macro_file("x"));
    EXPECT_EQ(check_play_macro({path("m.mac"), 1, 1}, settings_), "");
}

}  // namespace
}  // namespace mivo::testing
