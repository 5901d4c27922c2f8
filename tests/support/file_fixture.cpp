/*
 * Gives each test a directory of its own and a way to run scenarios without root's rights. As
 * root, a test hands files over with give_to_unprivileged, then as_unprivileged forks; for other
 * users the first does nothing and the scenario runs in-process.
 */
#include "support/file_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace mivo::testing {

void file_test::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mivo-files-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern is the real name only after this.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
}

void file_test::TearDown() {
    std::error_code ignored;
    // Removal fails if a test took away the owner's rights to the directory.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
}

void file_test::write(const std::string& name, std::string_view bytes, mode_t mode) const {
    {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The stream is closed by now; chmod sets the exact mode, whatever the umask.
    chmod(path(name).c_str(), mode);
}

std::string file_test::read(const std::string& name) const { return read_file(path(name)); }

bool file_test::exists(const std::string& name) const {
    struct stat st;
    // lstat does not follow links, so a dangling one counts as existing.
    return lstat(path(name).c_str(), &st) == 0;
}

std::vector<std::string> file_test::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
constexpr uid_t nobody = 65534;
}

void file_test::give_to_unprivileged(const std::string& name) const {
    if (geteuid() != 0) return;
    const std::string target = name.empty() ? dir_ : path(name);
    ASSERT_EQ(chown(target.c_str(), nobody, nobody), 0) << target;
}

int file_test::as_unprivileged(const std::function<int()>& scenario) const {
    if (geteuid() != 0) return scenario();
    const pid_t child = fork();
    if (child == 0) {
        // Group first: after setuid the process may no longer change it.
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(101);
        // Only the low 8 bits reach the parent: a scenario returning 256 would read as 0.
        _exit(scenario());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 102;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 103;
}

}  // namespace mivo::testing
