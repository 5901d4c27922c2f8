/*
 * Decides ahead of each file call whether it goes through, fails, is cut short or ends the
 * process, and logs it. A fault planned for one call is looked at first, then the switch that
 * refuses fallocate, then the directory whose disk is full. The room left there is kept from call
 * to call and shrinks as files grow.
 */
#include "support/failing_file_io.h"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mivo::testing {

void failing_file_io::fail_call(int n, fault what, int error) {
    fail_at_ = n;
    what_ = what;
    error_ = error;
}

void failing_file_io::fill_after(const std::string& directory, std::uint64_t bytes) {
    // The slash keeps a directory whose name merely begins the same from matching.
    full_directory_ = directory + "/";
    room_ = bytes;
}

// A request with only a descriptor is traced through its link under /proc. When that fails the
// path is empty and so lies in no full directory.
std::string failing_file_io::path_of(const request& r) const {
    if (r.path) return r.path;
    if (r.fd < 0) return {};
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(r.fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

file_io::outcome failing_file_io::before(const request& r) {
    log_.push_back(r.what);
    if (calls() == fail_at_) {
        switch (what_) {
        case fault::none: break;
        case fault::error: return {error_};
        case fault::short_write:
            // Half of a single byte would be nothing, so such a write is not shortened.
            if (r.what == call::write && r.length > 1) return {0, r.length / 2};
            break;
        // SIGKILL cannot be caught, so no destructor or clean-up code runs.
        case fault::end_process: kill(getpid(), SIGKILL); break;
        }
    }
    if (r.what == call::fallocate && no_fallocate) return {EOPNOTSUPP};
    const bool on_full_disk =
        !full_directory_.empty() && path_of(r).rfind(full_directory_, 0) == 0;
    if (!on_full_disk || r.what != call::write) return {};
    // Only what a write adds past the file's end takes room: overwriting
    // blocks the file has needs none.
    struct stat st;
    // A negative offset means the write goes to the descriptor's current position, which this asks
    // for without moving it.
    const off_t at = r.offset >= 0 ? r.offset : lseek(r.fd, 0, SEEK_CUR);
    if (at < 0 || fstat(r.fd, &st) != 0) return {};
    const std::uint64_t inside =
        st.st_size > at ? static_cast<std::uint64_t>(st.st_size - at) : 0;
    if (r.length <= inside) return {};
    const std::uint64_t growth = r.length - inside;
    if (room_ == 0 && inside == 0) return {ENOSPC};
    // For a file of 100 bytes, 50 written at 80 overwrite 20 and add 30. With room for 10, 30
    // bytes go through and the room is used up; the next write at the end gets ENOSPC.
    const std::uint64_t grows = growth < room_ ? growth : room_;
    room_ -= grows;
    return {0, static_cast<std::size_t>(inside + grows)};
}

const char* fault_name(failing_file_io::fault what, int error) {
    switch (what) {
    case failing_file_io::fault::none: return "no fault";
    case failing_file_io::fault::short_write: return "a short write";
    case failing_file_io::fault::end_process: return "the process killed";
    case failing_file_io::fault::error: break;
    }
    switch (error) {
    case ENOSPC: return "ENOSPC";
    case EIO: return "EIO";
    case EINTR: return "EINTR";
    default: return "an error";
    }
}

// The names stand in the order of the enumeration's values, which index them, so both must change
// together.
const char* call_name(file_io::call what) {
    constexpr const char* names[] = {"open",  "make_temporary", "write", "fsync",
                                     "fallocate", "ftruncate", "fchmod", "fchown",
                                     "rename", "link", "unlink", "close"};
    return names[static_cast<int>(what)];
}

}  // namespace mivo::testing
