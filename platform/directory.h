// Directories as the picker sees them: the process's current directory, and
// one directory opened to list its names and, once they are read, to become
// the current directory. Listing and entering go through the same open
// directory, so the names shown are those of the directory the process ends
// up in, even when its path changes meanwhile.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <string_view>

namespace mivo {

// The longest path the system takes, without its terminating NUL.
inline constexpr int longest_path = PATH_MAX - 1;

// The process's current directory as an absolute path; empty when it cannot
// be had (it was removed, or its path is too long).
std::string current_directory();
// `name` as an absolute path: a relative one is taken in the current
// directory (as it is now: a later change of directory does not move it).
// Nothing else is resolved: "..", "." and symbolic links stay as they are.
std::string absolute_path(const std::string& name);
bool change_directory(const std::string& path);

class open_directory {
public:
    explicit open_directory(const std::string& path);
    ~open_directory();
    open_directory(const open_directory&) = delete;
    open_directory& operator=(const open_directory&) = delete;

    // False when the directory could not be opened for reading.
    bool is_open() const { return fd_ >= 0; }

    // Calls take(name, is_directory) for every name except "." and, where
    // the directory is its own parent (a root), "..". A symbolic link counts
    // as what it points to; a dangling one as a file. take returns false to
    // stop early. False when the names could not be read.
    using name_sink = std::function<bool(std::string_view name, bool is_directory)>;
    bool read_names(const name_sink& take);

    // Makes this directory the process's current directory.
    bool enter();

private:
    int fd_ = -1;
};

}  // namespace mivo
