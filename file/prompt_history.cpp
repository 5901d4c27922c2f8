#include "file/prompt_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/file_io.h"

namespace mivo {

namespace {

constexpr std::string_view magic = "mivo prompt history ";
constexpr std::string_view version = "1";
// Four full lists of the longest answers, and some room.
constexpr std::size_t max_file_bytes = 8 << 20;

constexpr std::string_view kind_names[prompt_kind_count] = {"search", "replace", "command", "file"};

// `answer` at the head of `list`, taken out of where it was; false when it
// was the head already.
bool put_first(std::vector<std::string>& list, std::string_view answer) {
    const auto old = std::find(list.begin(), list.end(), answer);
    if (old == list.begin() && old != list.end()) return false;
    if (old != list.end()) list.erase(old);
    list.insert(list.begin(), std::string(answer));
    if (list.size() > prompt_history::max_answers) list.resize(prompt_history::max_answers);
    return true;
}

// "KIND LENGTH BYTES\n" at `at`: false at the end or where the file is
// damaged; `kind` is -1 for a kind this version does not know.
bool next_record(std::string_view bytes, std::size_t& at, int& kind, std::string_view& answer) {
    const std::size_t blank = bytes.find(' ', at);
    if (blank == std::string_view::npos || blank - at > 16) return false;
    const std::string_view name = bytes.substr(at, blank - at);
    const auto known = std::find(std::begin(kind_names), std::end(kind_names), name);
    kind = known == std::end(kind_names) ? -1 : static_cast<int>(known - std::begin(kind_names));
    std::size_t length = 0;
    std::size_t i = blank + 1;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - blank <= 5; ++i)
        length = length * 10 + static_cast<std::size_t>(bytes[i] - '0');
    if (i == blank + 1 || i >= bytes.size() || bytes[i] != ' ' || length > prompt_history::max_answer_bytes)
        return false;
    if (bytes.size() - (i + 1) < length + 1 || bytes[i + 1 + length] != '\n') return false;
    answer = bytes.substr(i + 1, length);
    at = i + 2 + length;
    return true;
}

std::string encoded(const std::array<std::vector<std::string>, prompt_kind_count>& lists) {
    std::string bytes = std::string(magic) + std::string(version) + "\n";
    for (std::size_t k = 0; k < prompt_kind_count; ++k)
        for (const std::string& answer : lists[k])
            bytes += std::string(kind_names[k]) + " " + std::to_string(answer.size()) + " " + answer + "\n";
    return bytes;
}

// The file's bytes; false when it is missing (errno ENOENT), not a regular
// file, too large or unreadable.
bool read_whole(int dir_fd, std::string& bytes) {
    // O_NONBLOCK: a FIFO put there must not hold the editor up.
    const int fd = openat(dir_fd, prompt_history::file_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::uint64_t>(info.st_size) <= max_file_bytes;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
    }
    close(fd);
    if (!ok) errno = EINVAL;
    return ok;
}

}  // namespace

prompt_history::~prompt_history() {
    if (dir_fd_ >= 0) ::close(dir_fd_);
}

state_directory_status prompt_history::use_directory(const std::string& path) {
    if (dir_fd_ >= 0) ::close(dir_fd_);
    state_directory_status status;
    dir_fd_ = open_state_directory(path, status);
    keep_on_disk_ = false;
    if (dir_fd_ < 0) return status;
    lists read;
    const file_state state = read_file(read);
    keep_on_disk_ = state != file_state::later_version;
    // What this session answered before stays the newest.
    for (std::size_t k = 0; k < prompt_kind_count; ++k)
        for (auto answer = lists_[k].rbegin(); answer != lists_[k].rend(); ++answer) put_first(read[k], *answer);
    lists_ = std::move(read);
    return status;
}

prompt_history::file_state prompt_history::read_file(lists& into) const {
    std::string bytes;
    if (!read_whole(dir_fd_, bytes)) return errno == ENOENT ? file_state::missing : file_state::foreign;
    const std::string_view all = bytes;
    const std::size_t head_end = all.find('\n');
    if (all.substr(0, magic.size()) != magic || head_end == std::string_view::npos) return file_state::foreign;
    if (all.substr(magic.size(), head_end - magic.size()) != version) return file_state::later_version;
    std::size_t at = head_end + 1;
    int kind = 0;
    std::string_view answer;
    while (next_record(all, at, kind, answer)) {
        if (kind < 0 || answer.empty()) continue;
        std::vector<std::string>& list = into[static_cast<std::size_t>(kind)];
        if (list.size() < max_answers && std::find(list.begin(), list.end(), answer) == list.end())
            list.emplace_back(answer);
    }
    return file_state::ours;
}

bool prompt_history::add(prompt_kind kind, std::string_view answer) {
    if (answer.empty() || answer.size() > max_answer_bytes) return true;
    const std::size_t k = static_cast<std::size_t>(kind);
    if (dir_fd_ < 0 || !keep_on_disk_) {
        put_first(lists_[k], answer);
        return true;
    }
    // What other editors added since is on the disk: that is the list now.
    lists on_disk;
    const file_state state = read_file(on_disk);
    if (state == file_state::later_version) {
        keep_on_disk_ = false;
        put_first(lists_[k], answer);
        return true;
    }
    if (state == file_state::ours || state == file_state::missing) lists_ = std::move(on_disk);
    if (!put_first(lists_[k], answer) && state == file_state::ours) return true;
    return write_file(lists_);
}

// A temporary file beside it, synced, renamed over it: the file is the old
// one or the new one whatever happens, never a part.
bool prompt_history::write_file(const lists& from) {
    const std::string bytes = encoded(from);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char name[96];
        std::snprintf(name, sizeof name, ".%s.%ld.%p.%u", file_name, static_cast<long>(getpid()),
                      static_cast<const void*>(this), ++serial_);
        temporary = name;
        fd = io_.open_at(dir_fd_, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = io_.write_all(fd, bytes.data(), bytes.size()) && io_.fsync(fd) == 0;
    ok = io_.close(fd) == 0 && ok;
    ok = ok && io_.rename_at(dir_fd_, temporary.c_str(), dir_fd_, file_name) == 0;
    if (!ok) io_.unlink_at(dir_fd_, temporary.c_str());
    return ok;
}

}  // namespace mivo
