// `cpack -G DEB` makes a Debian package of the build: the program, its help
// file, its language definitions and its manual page under /usr, and the
// packages of the libraries the program links as its dependencies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace mivo::e2e {
namespace {

namespace fs = std::filesystem;

// Shell commands build the package in a temporary directory, and dpkg-deb then reads its file list
// and control fields without installing it. Each command's standard output comes back as a string,
// with errors and exit status dropped, so a failed command shows up as text that is missing from
// the result.
std::string output_of(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        // The count goes to append because fread ends the buffer with no null; a count of 0, at
        // the end or on an error, stops the loop.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " > /dev/null").c_str()) == 0; }

TEST(Package, ADebianPackageOfProgramHelpAndManualWithItsDependencies) {
    // Tools are looked for before the directory is made, since a skip leaves the test at once.
    for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps"})
        if (!have(tool)) GTEST_SKIP() << tool << " is not installed (Debian packages cmake, dpkg-dev)";
    // mkdtemp writes the name it chose over the X's, so the path is taken from pattern after the
    // call.
    std::string pattern = (fs::temp_directory_path() / "mivo-package-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string made = output_of("cpack -G DEB --config '" + std::string(MIVO_BUILD_DIR) +
                                       "/CPackConfig.cmake' -B '" + dir.string() + "'");
    std::string architecture = output_of("dpkg --print-architecture");
    // For "amd64\n" the last other character is at 4 and the erase starts at 5; with no output,
    // npos + 1 wraps to 0 and the string stays empty.
    architecture.erase(architecture.find_last_not_of('\n') + 1);
    const std::string deb = (dir / ("mivo_" MIVO_VERSION "_" + architecture + ".deb")).string();
    ASSERT_TRUE(fs::is_regular_file(deb)) << made;

    const std::string contents = output_of("dpkg-deb -c '" + deb + "'");
    for (const char* file : {"./usr/bin/mivo", "./usr/share/mivo/MIVO.HLP", "./usr/share/man/man1/mivo.1",
                             "./usr/share/mivo/syntax/lang.map", "./usr/share/mivo/syntax/go.lang"})
        EXPECT_NE(contents.find(file), std::string::npos) << file << " in\n" << contents;
    const std::string depends = output_of("dpkg-deb -f '" + deb + "' Depends");
    for (const char* package : {"libc6", "libstdc++6", "libtinfo6", "libutf8proc", "libeditorconfig0"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
    // Asked for several fields, dpkg-deb puts each name before its value; asked for Depends alone,
    // it gives the bare value.
    EXPECT_EQ(output_of("dpkg-deb -f '" + deb + "' Package Version Section"),
              "Package: mivo\nVersion: " MIVO_VERSION "\nSection: editors\n");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace mivo::e2e
