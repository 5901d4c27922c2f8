/*
 * Wraps the system calls that journals need, with names taken relative to an open directory
 * descriptor. Calls that change the disk go through file_io; reading, locking and listing go
 * straight to the system. A journal that is moved or renamed is linked under its new name before
 * the old one is unlinked, so it is never without a name in between.
 */
#include "file/journal_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/file_io.h"

namespace mivo::journal_disk {

int create(file_io& io, int dir_fd, const std::string& name) {
    return io.open_at(dir_fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int open_existing(int dir_fd, const std::string& name) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that bears a journal's name; fstat then
    // turns away whatever is not a regular file.
    const int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void close(int fd) {
    if (fd >= 0) ::close(fd);
}

bool write_at(file_io& io, int fd, std::uint64_t offset, std::string_view bytes) {
    std::uint64_t at = offset;
    while (!bytes.empty()) {
        // A short write goes round again: if 60 of 100 bytes go out at offset 500, the other 40
        // are written at 560. A result of 0 counts as failure, or the loop might never end.
        const ssize_t n = io.write_at(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
        if (n <= 0) {
            // Where it cannot be cut back, the reader stops at the torn record.
            if (at != offset) cut(io, fd, offset);
            return false;
        }
        at += static_cast<std::uint64_t>(n);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// EINVAL says that this kind of descriptor cannot be synced, which is taken as nothing left to do.
bool sync(file_io& io, int fd) { return io.fsync(fd) == 0 || errno == EINVAL; }

bool cut(file_io& io, int fd, std::uint64_t length) {
    return io.ftruncate(fd, static_cast<off_t>(length)) == 0;
}

bool read_all(int fd, std::string& bytes) {
    bytes.clear();
    char block[1 << 16];
    for (;;) {
        // Reads from the descriptor's current position, so a fresh descriptor is needed to get the
        // whole file.
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(block, static_cast<std::size_t>(n));
    }
}

bool read_head(int fd, std::string& bytes, std::size_t limit) {
    bytes.assign(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        // pread leaves the descriptor's position alone, so read_all can still start at the
        // beginning afterwards.
        const ssize_t n = pread(fd, bytes.data() + got, limit - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

std::int64_t age_seconds(int fd) {
    struct stat info;
    // A file that cannot be examined counts as just written.
    if (fstat(fd, &info) != 0) return 0;
    return static_cast<std::int64_t>(std::time(nullptr) - info.st_mtim.tv_sec);
}

bool try_lock(int fd) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // A file system without locks: the process identity alone decides.
        return errno != EWOULDBLOCK;
    }
    return true;
}

bool remove(file_io& io, int dir_fd, const std::string& name) {
    return io.unlink_at(dir_fd, name.c_str()) == 0;
}

std::string move(file_io& io, int from_fd, const std::string& name, int to_fd) {
    const bool journal_name = name.ends_with(suffix);
    const std::string stem = journal_name ? name.substr(0, name.size() - suffix.size()) : name;
    for (int n = 0; n < 1000; ++n) {
        // With a.mj and a.1.mj taken, a.mj becomes a.2.mj; the number stands before the suffix so
        // that names() still finds the journal.
        const std::string target =
            n == 0 ? name
                   : stem + "." + std::to_string(n) + (journal_name ? std::string(suffix) : "");
        // A link never replaces what is there; the old name goes once the
        // new one stands.
        if (io.link_at(from_fd, name.c_str(), to_fd, target.c_str()) == 0) {
            io.unlink_at(from_fd, name.c_str());
            return target;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

bool rename_within(file_io& io, int dir_fd, const std::string& from, const std::string& to) {
    // A plain rename would replace a file already called `to`, where a link fails.
    if (io.link_at(dir_fd, from.c_str(), dir_fd, to.c_str()) != 0) return false;
    io.unlink_at(dir_fd, from.c_str());
    return true;
}

int open_to_write(file_io& io, int dir_fd, const std::string& name) {
    return io.open_at(dir_fd, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
}

std::vector<std::string> names(int dir_fd) {
    std::vector<std::string> found;
    // closedir closes the descriptor it was given, so a duplicate is used to keep the caller's
    // open.
    const int fd = dup(dir_fd);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        // fd may be -1 here, which this namespace's close ignores.
        close(fd);
        return found;
    }
    // The duplicate shares its position with dir_fd, so without this a second listing would start
    // where the last one ended.
    rewinddir(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() > suffix.size() && name.ends_with(suffix)) found.emplace_back(name);
    }
    closedir(dir);
    return found;
}

}  // namespace mivo::journal_disk
