// The calls that write files, in one place. Saving, saving in place, recovery
// files, the crash rescue and macro files make every such call through a
// file_io, so that a test can make any one of them fail (a full disk, an I/O
// error, a signal, a short write) or end the process there, and then look at
// what is left on disk.
//
//   code that writes --> file_io::write(...) --> before(request) --> ::write
//                                                   |
//                            a test's subclass may answer with a failure
//
// Each call is the system's own, with errno as the system leaves it, except
// that a call interrupted by a signal (EINTR) is made again here: callers
// never see EINTR. close() is the exception: the descriptor is gone whatever
// it returns, so an interrupted close counts as done. Nothing here allocates
// or takes a lock, so the crash rescue may call it from a signal handler.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace mivo {

class file_io {
public:
    enum class call : std::uint8_t {
        open,
        make_temporary,
        write,
        fsync,
        fallocate,
        ftruncate,
        fchmod,
        fchown,
        rename,
        link,
        unlink,
        close,
    };

    file_io() = default;
    virtual ~file_io() = default;
    file_io(const file_io&) = delete;
    file_io& operator=(const file_io&) = delete;

    int open(const char* path, int flags, mode_t mode = 0);
    // openat: `name` in the directory open as dir_fd.
    int open_at(int dir_fd, const char* name, int flags, mode_t mode = 0);
    // mkostemp with O_CLOEXEC: `pattern` ends in XXXXXX, which it fills in.
    int make_temporary(char* pattern);
    // May write fewer bytes than asked for, as write(2) may.
    ssize_t write(int fd, const void* bytes, std::size_t length);
    // Every byte, over as many writes as it takes; false, with errno set,
    // when one failed (EIO for a write that wrote nothing).
    bool write_all(int fd, const void* bytes, std::size_t length);
    // pwrite: at `offset`, the file's own offset left alone; may write fewer
    // bytes than asked for.
    ssize_t write_at(int fd, const void* bytes, std::size_t length, off_t offset);
    int fsync(int fd);
    // Reserves room for the first `length` bytes of the file, its size kept
    // as it is (EOPNOTSUPP where the file system cannot, or the system has
    // no such call).
    int fallocate(int fd, off_t length);
    int ftruncate(int fd, off_t length);
    int fchmod(int fd, mode_t mode);
    int fchown(int fd, uid_t owner, gid_t group);
    int rename(const char* from, const char* to);
    // renameat: `from` in from_dir becomes `to` in to_dir.
    int rename_at(int from_dir, const char* from, int to_dir, const char* to);
    int link(const char* from, const char* to);
    int link_at(int from_dir, const char* from, int to_dir, const char* to);
    int unlink(const char* path);
    int unlink_at(int dir_fd, const char* name);
    int close(int fd);

protected:
    struct request {
        call what;
        int fd = -1;                // the descriptor a call works on, or -1
        const char* path = nullptr;  // the (first) path it names, or null
        std::size_t length = 0;     // bytes a write asks for
        off_t offset = -1;          // where a write_at writes (-1: a write, at the file's offset)
    };
    // What becomes of a call: error 0 lets it go on (a write then writes at
    // most write_limit bytes); any other error makes it fail with that errno
    // without doing anything, but a close closes all the same.
    struct outcome {
        int error = 0;
        std::size_t write_limit = static_cast<std::size_t>(-1);
    };
    // Asked before every call, including each one made again after EINTR.
    virtual outcome before(const request&) { return {}; }

private:
    // Runs real(write_limit) unless before() refuses, and again after EINTR.
    template <typename Real>
    auto retrying(const request& r, Real real);
};

}  // namespace mivo
