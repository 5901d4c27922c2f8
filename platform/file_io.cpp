/*
 * Puts every system call behind one loop: a method packs what it is about to do into a request and
 * the call itself into a lambda, and retrying() asks before(), runs the lambda and goes round
 * again on EINTR. write_all() is built on write(), so each of its pieces is asked about
 * separately. close() goes its own way, because it may be made only once.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mivo {

template <typename Real>
auto file_io::retrying(const request& r, Real real) {
    for (;;) {
        const outcome o = before(r);
        // The type follows the lambda, int or ssize_t. Starting at -1 makes a refusal look just
        // like a failed call.
        decltype(real(o.write_limit)) result = -1;
        if (o.error != 0)
            errno = o.error;
        else
            result = real(o.write_limit);
        // A refusal with EINTR goes round as well and asks before() anew, so a subclass that
        // answers EINTR every time would never let the call return.
        if (result >= 0 || errno != EINTR) return result;
    }
}

int file_io::open(const char* path, int flags, mode_t mode) {
    return retrying({call::open, -1, path}, [&](std::size_t) { return ::open(path, flags, mode); });
}

int file_io::open_at(int dir_fd, const char* name, int flags, mode_t mode) {
    return retrying({call::open, -1, name},
                    [&](std::size_t) { return ::openat(dir_fd, name, flags, mode); });
}

int file_io::make_temporary(char* pattern) {
    // Counted back from the end, so the pattern must have at least six characters.
    char* const suffix = pattern + std::strlen(pattern) - 6;
    return retrying({call::make_temporary, -1, pattern}, [&](std::size_t) {
        std::memcpy(suffix, "XXXXXX", 6);  // a failed try may have filled it in
        return mkostemp(pattern, O_CLOEXEC);
    });
}

ssize_t file_io::write(int fd, const void* bytes, std::size_t length) {
    return retrying({call::write, fd, nullptr, length}, [&](std::size_t limit) {
        // The default limit is the largest size_t and leaves length as it is; a limit of 3 turns a
        // 10-byte write into a short one of 3.
        return ::write(fd, bytes, length < limit ? length : limit);
    });
}

ssize_t file_io::write_at(int fd, const void* bytes, std::size_t length, off_t offset) {
    return retrying({call::write, fd, nullptr, length, offset}, [&](std::size_t limit) {
        return ::pwrite(fd, bytes, length < limit ? length : limit, offset);
    });
}

bool file_io::write_all(int fd, const void* bytes, std::size_t length) {
    const char* at = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t n = write(fd, at, length);
        if (n <= 0) {
            // A write that returns 0 sets no errno, and trying again might never end.
            if (n == 0) errno = EIO;
            return false;
        }
        // If 4 of 10 bytes were taken, the next write starts at the fifth with 6 to go.
        at += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

int file_io::fsync(int fd) {
    return retrying({call::fsync, fd}, [&](std::size_t) { return ::fsync(fd); });
}

int file_io::fallocate(int fd, off_t length) {
    return retrying({call::fallocate, fd}, [&](std::size_t) {
#ifdef __linux__
        return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length);
#else
        (void)length;
        errno = EOPNOTSUPP;
        return -1;
#endif
    });
}

int file_io::ftruncate(int fd, off_t length) {
    return retrying({call::ftruncate, fd}, [&](std::size_t) { return ::ftruncate(fd, length); });
}

int file_io::fchmod(int fd, mode_t mode) {
    return retrying({call::fchmod, fd}, [&](std::size_t) { return ::fchmod(fd, mode); });
}

int file_io::fchown(int fd, uid_t owner, gid_t group) {
    return retrying({call::fchown, fd}, [&](std::size_t) { return ::fchown(fd, owner, group); });
}

int file_io::rename(const char* from, const char* to) {
    return retrying({call::rename, -1, from}, [&](std::size_t) { return ::rename(from, to); });
}

int file_io::rename_at(int from_dir, const char* from, int to_dir, const char* to) {
    return retrying({call::rename, -1, from},
                    [&](std::size_t) { return ::renameat(from_dir, from, to_dir, to); });
}

int file_io::link(const char* from, const char* to) {
    return retrying({call::link, -1, from}, [&](std::size_t) { return ::link(from, to); });
}

int file_io::link_at(int from_dir, const char* from, int to_dir, const char* to) {
    // With flags 0, a `from` that is a symbolic link is linked itself, not what it points to.
    return retrying({call::link, -1, from},
                    [&](std::size_t) { return ::linkat(from_dir, from, to_dir, to, 0); });
}

int file_io::unlink_at(int dir_fd, const char* name) {
    return retrying({call::unlink, -1, name},
                    [&](std::size_t) { return ::unlinkat(dir_fd, name, 0); });
}

int file_io::unlink(const char* path) {
    return retrying({call::unlink, -1, path}, [&](std::size_t) { return ::unlink(path); });
}

// Not made again after EINTR: the descriptor is gone by then (Linux), and
// the data went to the disk with the fsync before.
int file_io::close(int fd) {
    const outcome o = before({call::close, fd});
    // Done even when before() refused, so that a simulated failure leaks no descriptor. errno is
    // set only afterwards, since this call may change it.
    const int result = ::close(fd);
    if (o.error != 0) {
        errno = o.error;
        return o.error == EINTR ? 0 : -1;
    }
    return result == 0 || errno == EINTR ? 0 : -1;
}

}  // namespace mivo
