// save_file: the new text reaches the disk before the old one goes.
//
//   name --(symbolic links followed)--> path
//   path missing, or a regular file with one link:
//       dir/.name.mivo-XXXXXX (0600)  <- text, fsync, owner/group/mode of path
//       rename over path, fsync dir
//   otherwise (other hard links, FIFO, device, no right to create in dir,
//   a name that cannot be renamed over):
//       path written in place (file/save_in_place.cpp)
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
#include "file/save_steps.h"
#include "platform/file_io.h"

namespace mivo {

namespace {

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

mode_t umask_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the new file the old one's owner and group where we may, then its
// permission bits (after chown, which may clear set-id bits).
bool copy_ownership(file_io& io, int fd, const struct stat* old, mode_t new_file_mode) {
    if (!old) return io.fchmod(fd, new_file_mode) == 0;
    if (io.fchown(fd, old->st_uid, old->st_gid) != 0 &&
        io.fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
        // Not ours to give away: the file stays ours, as a new one would be.
    }
    return io.fchmod(fd, old->st_mode & 07777) == 0;
}

// Temporary file, then rename. Nothing: the directory would not take a new file,
// or the name would not be replaced (the caller may write in place);
// otherwise the message number.
std::optional<msg> replace_by_rename(save_job& job, const std::string& path,
                                     const struct stat* old) {
    const std::string dir = directory_of(path);
    // Cut long names so that the temporary name stays within NAME_MAX.
    std::string temp = dir + "/." + base_name_of(path).substr(0, 200) + ".mivo-XXXXXX";
    file_io& io = job.io;
    const int fd = io.make_temporary(temp.data());
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) return std::nullopt;
        return message_open_failed;
    }
    show_message(job.con, message_saving);
    bool ok = job.write(fd);
    ok = ok && io.fsync(fd) == 0;
    ok = ok && copy_ownership(io, fd, old, job.new_file_mode);
    ok = io.close(fd) == 0 && ok;
    if (!ok) {
        io.unlink(temp.c_str());
        return message_write_failed;
    }
    if (io.rename(temp.c_str(), path.c_str()) != 0) {
        // Some names cannot be replaced though the file may be written: a
        // file mounted on its own (EBUSY), another user's file in a sticky
        // directory (EPERM).
        const int error = errno;
        io.unlink(temp.c_str());
        if (error == EBUSY || error == EPERM || error == EACCES || error == EXDEV)
            return std::nullopt;
        return message_write_failed;
    }
    return sync_directory(io, dir) ? message_saved : message_write_failed;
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

bool sync_directory(file_io& io, const std::string& dir) {
    const int fd = io.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // nothing to flush through
    const bool ok = io.fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    io.close(fd);
    return ok;
}

int save_file(const file_context& files, const std::string& name, const edit_buffer& b, std::int32_t first,
              std::int32_t last) {
    return save_file(files, name, b, first, last, umask_mode());
}

int save_file(const file_context& files, const std::string& name, const edit_buffer& b, std::int32_t first,
              std::int32_t last, mode_t new_file_mode) {
    msg outcome;
    std::string kept;
    {
        const save_reserve_lent lent(files);
        file_io& io = files.con.pc.files();
        save_job job{files.con, io, [&](int fd) { return write_lines(io, fd, b, first, last); },
                     encoded_size(b, first, last), new_file_mode, {}};
        outcome = save_to(job, name);
        kept = job.kept_copy;
    }
    if (kept.empty())
        show_message(files.con, outcome);
    else
        show_message(files.con, msg::save_failed_copy_kept, kept);
    return outcome == message_saved ? 1 : 0;
}

msg save_bytes(const file_context& files, const std::string& name, std::string_view bytes) {
    const save_reserve_lent lent(files);
    file_io& io = files.con.pc.files();
    save_job job{files.con, io, [&](int fd) { return io.write_all(fd, bytes.data(), bytes.size()); },
                 bytes.size(), umask_mode(), {}};
    return save_to(job, name);
}

}  // namespace mivo
