/*
 * Takes a record of a file through stat and later compares it with a fresh one of the same name. A
 * failed stat still gives a stamp, and an unknown state on either side counts as no change.
 */
#include "file/stamp.h"

#include <sys/stat.h>

#include <cerrno>

namespace mivo {

namespace {

std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

file_stamp stamp_of(const std::string& name) {
    file_stamp s;
    s.name = name;
    struct stat st;
    if (stat(name.c_str(), &st) != 0) {
        // Only ENOENT shows that the name is missing; another error, such as EACCES on a parent
        // directory, leaves it open whether the file exists.
        s.state = errno == ENOENT ? file_stamp::kind::absent : file_stamp::kind::unknown;
        return s;
    }
    s.state = file_stamp::kind::present;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.mtime_ns = nanoseconds(st.st_mtim);
    return s;
}

disk_change compare_with_disk(const file_stamp& known, const std::string& name) {
    if (known.state == file_stamp::kind::unknown) return disk_change::same;
    const file_stamp now = stamp_of(name);
    if (now.state == file_stamp::kind::unknown) return disk_change::same;  // cannot tell
    if (known.state == file_stamp::kind::absent)
        return now.state == file_stamp::kind::absent ? disk_change::same : disk_change::appeared;
    if (now.state == file_stamp::kind::absent) return disk_change::removed;
    // The inode catches a file replaced by a rename, even one of equal size and time.
    const bool same = now.device == known.device && now.inode == known.inode &&
                      now.size == known.size && now.mtime_ns == known.mtime_ns;
    return same ? disk_change::same : disk_change::changed;
}

}  // namespace mivo
