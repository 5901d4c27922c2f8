/*
 * Keeps one descriptor per open_directory from construction to destruction, so no path is looked
 * up twice: read_names() lists through a duplicate of it and judges links relative to it, and
 * enter() hands it to fchdir. The path helpers work on strings and the process's current
 * directory. Failure shows as false, an empty string or a name returned unchanged.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace mivo {

std::string current_directory() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? std::string(path) : std::string();
}

bool change_directory(const std::string& path) { return chdir(path.c_str()) == 0; }

std::string absolute_path(const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    const std::string here = current_directory();
    // The result can thus still be relative, so callers cannot count on a leading slash.
    if (here.empty()) return name;
    return here == "/" ? "/" + name : here + "/" + name;
}

open_directory::open_directory(const std::string& path)
    : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

open_directory::~open_directory() {
    if (fd_ >= 0) close(fd_);
}

namespace {

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The directory entry's kind without a stat where the file system tells it.
bool names_directory(int dir_fd, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    // Other kinds need no stat. For a link fstatat follows it, and a dangling one fails there.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat st;
    return fstatat(dir_fd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool is_own_parent(int dir_fd) {
    struct stat self, parent;
    return fstat(dir_fd, &self) == 0 && fstatat(dir_fd, "..", &parent, 0) == 0 &&
           same_file(self, parent);
}

}  // namespace

bool open_directory::read_names(const name_sink& take) {
    if (fd_ < 0) return false;
    // The stream gets a descriptor of its own: closing it must leave ours
    // open for enter().
    const int stream_fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (stream_fd < 0) return false;
    DIR* stream = fdopendir(stream_fd);
    if (!stream) {
        close(stream_fd);
        return false;
    }
    // A duplicated descriptor shares its offset with fd_, so without this a second listing would
    // start where the first ended.
    rewinddir(stream);
    const bool root = is_own_parent(fd_);
    bool ok = true;
    for (;;) {
        // readdir returns null both at the end and on an error. Only errno tells them apart, and
        // the calls made for the previous entry may have set it.
        errno = 0;
        const dirent* entry = readdir(stream);
        if (!entry) {
            ok = errno == 0;
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || (root && std::strcmp(name, "..") == 0)) continue;
        // Stopping early is no failure: ok stays true.
        if (!take(name, names_directory(fd_, *entry))) break;
    }
    closedir(stream);
    return ok;
}

bool open_directory::enter() { return fd_ >= 0 && fchdir(fd_) == 0; }

}  // namespace mivo
