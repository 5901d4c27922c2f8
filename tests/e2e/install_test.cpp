// `cmake --install` into a prefix: the program, its help file, its language
// definitions and its manual page land there, and the installed program finds
// its help from any directory and its definitions beside its bin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/pty_screen.h"
#include "syntax/language_catalog.h"
#include "syntax/syntax_settings.h"

namespace mivo::e2e {
namespace {

namespace fs = std::filesystem;

TEST(Install, PutsProgramHelpAndManualUnderThePrefixAndHelpIsFound) {
    std::string pattern = (fs::temp_directory_path() / "mivo-prefix-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path prefix = pattern;
    const std::string command = std::string("cmake --install '") + MIVO_BUILD_DIR + "' --prefix '" +
                                prefix.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* file : {"bin/mivo", "share/mivo/MIVO.HLP", "share/man/man1/mivo.1",
                             "share/mivo/syntax/lang.map", "share/mivo/syntax/go.lang"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    const std::vector<std::string> dirs =
        syntax_directories([](const char*) -> const char* { return nullptr; }, (prefix / "bin").string());
    EXPECT_NE(std::ranges::find(dirs, fs::canonical(prefix / "share/mivo/syntax").string()), dirs.end());
    language_catalog catalog(dirs);
    EXPECT_TRUE(catalog.choose("main.go", "", true).language);

    screen_options options;
    options.env["PATH"] = "/usr/bin:/bin";  // no copy of the help along PATH
    pty_screen s(options);
    s.use_binary((prefix / "bin/mivo").string());
    s.start();  // in a fresh directory of its own
    ASSERT_TRUE(s.wait_for_text(24, "File : NEWFILE")) << s.row_text(24);
    s.send("\x1bOP");  // F1
    EXPECT_TRUE(s.wait_for_text(0, "Keys")) << s.row_text(0);
    EXPECT_TRUE(s.wait_for_text(2, "Save & close")) << s.row_text(2);
    s.send("x\x1bx");
    EXPECT_EQ(s.wait_exit(), 0);
    fs::remove_all(prefix);
}

}  // namespace
}  // namespace mivo::e2e
