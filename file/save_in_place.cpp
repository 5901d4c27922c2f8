// Writing a save over the file itself, for the names a rename would break
// (other hard links, a FIFO or device, a directory we may not write in).
//
//   a regular file:
//     1. room for the new size is reserved where the file system can
//        (fallocate, the size kept); a disk known to be too full: nothing
//        is written
//     2. the old text is copied into the user's recovery directory
//        (DIR/%path%NAME.before-save, 0600: made as NAME.before-save.partial
//        and renamed once whole) and reaches the disk, before the first
//        byte of the file is written
//     3. neither the room known nor a copy kept: nothing is written
//     4. the new text over the old, the file cut to its length, fsync
//     5. whole: the copy goes. Cut short: the old text is written back from
//        the copy, and the copy goes; when even that fails, the copy stays
//        and the save says where it is (as a later load of the file does,
//        after a kill in the middle)
//   anything else (a FIFO, a device): the text is written to it as it is
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include "core/console.h"
#include "file/recovery_files.h"
#include "file/save_steps.h"

namespace mivo {

namespace {

constexpr std::size_t copy_chunk = 1024 * 1024;

enum class room { known, unknown, lacking };

// Reserving room marks the file modified on some file systems (ext4; ext2
// through the ext4 driver even when it refuses): its time is put back, so
// that a kill before the first byte is written leaves the file as it was in
// every way a later editor (and its journal's stamp) looks at.
void keep_modification_time(int fd, const struct stat& old) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, old.st_mtim};
    if (futimens(fd, times) != 0) {
        // The text is as it was; only its time tells otherwise.
    }
}

room reserve_space(file_io& io, int fd, const struct stat& old, std::uint64_t size) {
    if (size <= static_cast<std::uint64_t>(old.st_size)) return room::known;
    const bool reserved = io.fallocate(fd, static_cast<off_t>(size)) == 0;
    const int error = errno;
    keep_modification_time(fd, old);
    if (reserved) return room::known;
    errno = error;
    if (errno != ENOSPC && errno != EDQUOT && errno != EFBIG) return room::unknown;
    // Whatever was reserved past the end goes again.
    if (io.ftruncate(fd, old.st_size) != 0) {
        // The file is as it was either way.
    }
    keep_modification_time(fd, old);
    return room::lacking;
}

// `length` bytes of `from` from its start, written to `to` from where it
// stands; false when a read or a write failed, or `from` ended early.
bool copy_bytes(file_io& io, int from, int to, std::uint64_t length) {
    const std::unique_ptr<char[]> chunk(new (std::nothrow) char[copy_chunk]);
    if (!chunk) return false;
    for (std::uint64_t at = 0; at < length;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(copy_chunk, length - at));
        const ssize_t n = pread(from, chunk.get(), want, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !io.write_all(to, chunk.get(), static_cast<std::size_t>(n))) return false;
        at += static_cast<std::uint64_t>(n);
    }
    return true;
}

// The file's first `size` bytes, copied into a new file of the user's
// recovery directory that has reached the disk: its name, or empty when no
// copy could be made (nothing is then left of it). The copy is made under a
// name of its own and takes its name only once whole and synced, so that a
// kill while it is made never leaves a short copy where a load looks.
std::string keep_old_text(file_io& io, const std::string& path, std::uint64_t size) {
    const std::string dir = recovery_directory();
    const std::string name = dir.empty() ? std::string() : free_recovery_name(kept_copy_base(dir, path));
    if (name.empty()) return {};
    const std::string partial = name + partial_copy_suffix;
    const int from = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (from < 0) return {};
    io.unlink(partial.c_str());  // what a kill left of an earlier copy
    const int to = io.open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool kept = to >= 0 && copy_bytes(io, from, to, size) && io.fsync(to) == 0;
    if (to >= 0) kept = io.close(to) == 0 && kept;
    close(from);
    kept = kept && io.rename(partial.c_str(), name.c_str()) == 0;
    if (to >= 0 && !kept) io.unlink(partial.c_str());
    if (kept && sync_directory(io, dir)) return name;
    if (kept) io.unlink(name.c_str());
    return {};
}

// The old text back from the copy, over what the cut-short save wrote.
bool write_back(file_io& io, int fd, const std::string& copy, std::uint64_t size) {
    if (copy.empty()) return false;
    const int from = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    const bool back = lseek(fd, 0, SEEK_SET) == 0 && copy_bytes(io, from, fd, size) &&
                      io.ftruncate(fd, static_cast<off_t>(size)) == 0 && io.fsync(fd) == 0;
    close(from);
    return back;
}

msg overwrite_regular_file(save_job& job, int fd, const std::string& path, const struct stat& old) {
    file_io& io = job.io;
    const auto old_size = static_cast<std::uint64_t>(old.st_size);
    const room space = reserve_space(io, fd, old, job.size);
    const std::string copy = space == room::lacking ? std::string() : keep_old_text(io, path, old_size);
    if (space == room::lacking || (space == room::unknown && copy.empty())) {
        io.close(fd);
        return message_write_failed;
    }
    const bool whole = job.write(fd) && io.ftruncate(fd, static_cast<off_t>(job.size)) == 0 &&
                       io.fsync(fd) == 0;
    const bool restored = !whole && write_back(io, fd, copy, old_size);
    // After the fsync the file is whole even if closing it reports an error
    // (which is still reported): the copy is no longer needed.
    const bool closed = io.close(fd) == 0;
    if (whole || (restored && closed)) {
        if (!copy.empty()) io.unlink(copy.c_str());
        return whole && closed ? message_saved : message_write_failed;
    }
    job.kept_copy = copy;
    return message_write_failed;
}

}  // namespace

msg write_in_place(save_job& job, const std::string& path) {
    file_io& io = job.io;
    // Non-blocking open: a FIFO without a reader fails instead of hanging.
    const int fd = io.open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                           job.new_file_mode);
    struct stat st;
    if (fd < 0) return message_open_failed;
    if (fstat(fd, &st) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        io.close(fd);
        return message_open_failed;
    }
    show_message(job.con, message_saving);
    if (S_ISREG(st.st_mode)) return overwrite_regular_file(job, fd, path, st);
    bool ok = job.write(fd);
    ok = ok && (io.fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
    ok = io.close(fd) == 0 && ok;
    return ok ? message_saved : message_write_failed;
}

}  // namespace mivo
