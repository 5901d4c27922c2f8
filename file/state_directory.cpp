/*
 * Finds, makes and opens directories for private state. Both open functions make what is missing,
 * then pass the new descriptor to a common check that uses fstat, so the owner and mode judged are
 * those of the directory actually opened. The check closes a descriptor it refuses; one it returns
 * is the caller's to close.
 */
#include "file/state_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mivo {

namespace {

std::string absolute(env_lookup lookup, const char* name) {
    const char* value = lookup(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// The checks on what was opened: the user's own, closed to others.
int checked(int fd, state_directory_status& status) {
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
        if (fd >= 0) close(fd);
        status = state_directory_status::not_made;
        return -1;
    }
    // The owner is judged first, so another user's writable directory reports not_owned. 022
    // covers the write bits of group and others: 0755 passes, 0775 does not.
    status = info.st_uid != geteuid()    ? state_directory_status::not_owned
             : (info.st_mode & 022) != 0 ? state_directory_status::open_to_others
                                         : state_directory_status::ready;
    if (status == state_directory_status::ready) return fd;
    close(fd);
    return -1;
}

}  // namespace

bool make_private_directories(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const auto slash = path.rfind('/');
    // Parents come first: with only /a there, /a/b/c makes /a/b, then itself. A slash at position
    // 0 ends the recursion at the root.
    if (slash != std::string::npos && slash > 0 && !make_private_directories(path.substr(0, slash)))
        return false;
    // EEXIST passes because another process may make the directory after the stat above.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string state_directory_path(env_lookup lookup) {
    if (const std::string state = absolute(lookup, "XDG_STATE_HOME"); !state.empty())
        return state + "/mivo";
    if (const std::string home = absolute(lookup, "HOME"); !home.empty())
        return home + "/.local/state/mivo";
    return {};
}

int open_state_directory(const std::string& path, state_directory_status& status) {
    if (path.empty()) {
        status = state_directory_status::no_place;
        return -1;
    }
    if (!make_private_directories(path)) {
        status = state_directory_status::not_made;
        return -1;
    }
    return checked(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), status);
}

int open_state_subdirectory(int parent_fd, const std::string& name,
                            state_directory_status& status) {
    if (mkdirat(parent_fd, name.c_str(), 0700) != 0 && errno != EEXIST) {
        status = state_directory_status::not_made;
        return -1;
    }
    // O_NOFOLLOW makes a symbolic link under this name fail to open, which is reported as
    // not_made.
    return checked(openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                   status);
}

}  // namespace mivo
