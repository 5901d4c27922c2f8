// save_file: the new text reaches the disk before the old one goes.
//
//   name --(symbolic links followed)--> path
//   path missing, or a regular file with one link:
//       dir/.name.mivo-XXXXXX (0600)  <- text, fsync, owner/group/mode of path
//       rename over path, fsync dir
//   otherwise (other hard links, FIFO, device, no right to create in dir,
//   a name that cannot be renamed over):
//       path written in place; a regular file has its new size reserved
//       first, so that a full disk is found before anything is overwritten
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/console.h"
#include "core/messages.h"
#include "file/file_state.h"
#include "file/output.h"
#include "file/save.h"

namespace mivo {

namespace {

constexpr msg message_saving = msg::saving_file, message_open_failed = msg::error_opening_file,
              message_write_failed = msg::disk_full, message_saved = msg::file_saved;

std::string directory_of(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save of `name` writes: the end of its chain of symbolic links
// (which need not exist yet).
std::string follow_links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n < 0) break;
        target[n] = '\0';
        path = target[0] == '/' ? std::string(target) : directory_of(path) + "/" + target;
    }
    return path;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the new file the old one's owner and group where we may, then its
// permission bits (after chown, which may clear set-id bits).
bool copy_ownership(int fd, const struct stat* old) {
    if (!old) return fchmod(fd, new_file_mode()) == 0;
    if (fchown(fd, old->st_uid, old->st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
        // Not ours to give away: the file stays ours, as a new one would be.
    }
    return fchmod(fd, old->st_mode & 07777) == 0;
}

bool sync_directory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // nothing to flush through
    const bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    close(fd);
    return ok;
}

// What a save writes: the bytes through `write`, `size` of them in all.
struct save_job {
    console& con;  // shows the message of a save under way
    std::function<bool(int fd)> write;
    std::uint64_t size;
};

// Writes all of `bytes` to fd; false, with errno set, when a write failed.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Temporary file, then rename. Nothing: the directory would not take a new file,
// or the name would not be replaced (the caller may write in place);
// otherwise the message number.
std::optional<msg> replace_by_rename(save_job& job, const std::string& path,
                                     const struct stat* old) {
    const std::string dir = directory_of(path);
    // Cut long names so that the temporary name stays within NAME_MAX.
    std::string temp = dir + "/." + base_name_of(path).substr(0, 200) + ".mivo-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) return std::nullopt;
        return message_open_failed;
    }
    show_message(job.con, message_saving);
    bool ok = job.write(fd);
    ok = ok && fsync(fd) == 0;
    ok = ok && copy_ownership(fd, old);
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temp.c_str());
        return message_write_failed;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        // Some names cannot be replaced though the file may be written: a
        // file mounted on its own (EBUSY), another user's file in a sticky
        // directory (EPERM).
        const int error = errno;
        unlink(temp.c_str());
        if (error == EBUSY || error == EPERM || error == EACCES || error == EXDEV)
            return std::nullopt;
        return message_write_failed;
    }
    return sync_directory(dir) ? message_saved : message_write_failed;
}

// Makes room for `size` bytes before anything is overwritten. False only
// when the disk is known to be too full; the file is then as it was.
bool reserve_space(int fd, const struct stat& old, std::uint64_t size) {
#ifdef __linux__
    if (size > static_cast<std::uint64_t>(old.st_size) &&
        fallocate(fd, 0, 0, static_cast<off_t>(size)) != 0) {
        if (errno != ENOSPC && errno != EDQUOT && errno != EFBIG) return true;
        struct stat now;
        if (fstat(fd, &now) == 0 && now.st_size != old.st_size && ftruncate(fd, old.st_size) != 0) {
            // The size could not be put back; the contents are untouched.
        }
        return false;
    }
#else
    (void)fd, (void)old, (void)size;
#endif
    return true;
}

msg write_in_place(save_job& job, const std::string& path) {
    // Non-blocking open: a FIFO without a reader fails instead of hanging.
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, new_file_mode());
    struct stat st;
    if (fd < 0) return message_open_failed;
    if (fstat(fd, &st) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return message_open_failed;
    }
    show_message(job.con, message_saving);
    bool ok = true;
    if (S_ISREG(st.st_mode)) {
        ok = reserve_space(fd, st, job.size) && job.write(fd) &&
             ftruncate(fd, static_cast<off_t>(job.size)) == 0 && fsync(fd) == 0;
    } else {
        ok = job.write(fd);
        ok = ok && (fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
    }
    ok = close(fd) == 0 && ok;
    return ok ? message_saved : message_write_failed;
}

msg save_to(save_job& job, const std::string& name) {
    if (name.empty()) return message_open_failed;
    const std::string path = follow_links(name);
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return message_open_failed;
    if (!exists || (S_ISREG(st.st_mode) && st.st_nlink == 1)) {
        // Replacing a file we may not write would go behind its owner's back.
        if (exists && access(path.c_str(), W_OK) != 0) return message_open_failed;
        if (const auto outcome = replace_by_rename(job, path, exists ? &st : nullptr))
            return *outcome;
    }
    return write_in_place(job, path);
}

}  // namespace

int save_file(const file_context& files, const std::string& name, text_line* first,
              text_line* last, line_ends ends) {
    msg outcome;
    {
        const save_reserve_lent lent(files);
        save_job job{files.con, [&](int fd) { return write_lines(fd, first, last, ends); },
                     encoded_size(first, last, ends)};
        outcome = save_to(job, name);
    }
    show_message(files.con, outcome);
    return outcome == message_saved ? 1 : 0;
}

msg save_bytes(const file_context& files, const std::string& name, std::string_view bytes) {
    const save_reserve_lent lent(files);
    save_job job{files.con, [bytes](int fd) { return write_all(fd, bytes); }, bytes.size()};
    return save_to(job, name);
}

}  // namespace mivo
