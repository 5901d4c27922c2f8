#include "file/emergency_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file/file_state.h"
#include "file/recovery_files.h"
#include "file/save.h"
#include "text/buffer.h"
#include "text/store.h"

namespace mivo {

namespace {

// Beside the file first; then the user's own directory.
std::string save_one(const file_context& files, const edit_buffer& b) {
    const std::string subject = recovery_subject(b, files.state.start_dir);
    const std::string beside = free_recovery_name(recovery_base_beside(subject));
    if (!beside.empty() && save_file(files, beside, b.first_line, b.last_line, line_ends_of(b)))
        return beside;
    const std::string dir = recovery_directory();
    if (dir.empty()) return {};
    const std::string elsewhere = free_recovery_name(recovery_base_in(dir, subject));
    if (!elsewhere.empty() &&
        save_file(files, elsewhere, b.first_line, b.last_line, line_ends_of(b)))
        return elsewhere;
    return {};
}

// ---- the crash rescue: nothing here may allocate or take a lock ----

constexpr std::size_t path_room = 4096;

bool append(char* to, const char* text) {
    const std::size_t have = std::strlen(to), add = std::strlen(text);
    if (have + add + 1 > path_room) return false;
    std::memcpy(to + have, text, add + 1);
    return true;
}

// Opens the first free name of the series `base`, `base.1` ... `base.99`.
int open_free(const char* base) {
    char name[path_room];
    for (int n = 0; n < 100; ++n) {
        name[0] = '\0';
        if (!append(name, base)) return -1;
        if (n > 0) {
            char suffix[4] = {'.', 0, 0, 0};
            char* digit = suffix + 1;
            if (n >= 10) *digit++ = static_cast<char>('0' + n / 10);
            *digit = static_cast<char>('0' + n % 10);
            if (!append(name, suffix)) return -1;
        }
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool write_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// At most line_count lines: a damaged chain cannot loop for ever.
void write_chain(int fd, const edit_buffer& b) {
    const char* const end_of_line = b.lf_only ? "\n" : "\r\n";
    const text_line* line = b.first_line;
    for (std::int32_t i = 0; line && i < b.line_count; ++i, line = line->next_line) {
        if (!line->text) return;
        const std::size_t length = strnlen(line->text, static_cast<std::size_t>(line->capacity) + 1);
        const std::size_t body = length > 0 && line->text[length - 1] == '\n' ? length - 1 : length;
        if (!write_all(fd, line->text, body) || !write_all(fd, end_of_line, std::strlen(end_of_line)))
            return;
    }
}

void rescue_buffer(const edit_buffer& b) {
    char base[path_room] = "";
    const char* name = b.file_path.c_str();
    if (b.file_name == "NEWFILE" || !append(base, name) || !append(base, ".save"))
        base[0] = '\0';
    int fd = base[0] ? open_free(base) : -1;
    if (fd < 0) {
        // The temporary directory, by the name's last part (its end, where
        // the suffixes would make it too long for a name).
        const char* slash = std::strrchr(name, '/');
        const char* last = slash ? slash + 1 : name;
        if (const std::size_t n = std::strlen(last); n > 200) last += n - 200;
        base[0] = '\0';
        if (append(base, "/tmp/") && append(base, last) && append(base, ".save")) fd = open_free(base);
    }
    if (fd < 0) return;
    write_chain(fd, b);
    fsync(fd);
    close(fd);
}

}  // namespace

std::vector<std::string> save_unsaved_buffers(const file_context& files) {
    std::vector<std::string> written;
    for (edit_buffer* b = files.store.buffer_list; b; b = b->next_buffer) {
        if (!b->unsaved) continue;
        const std::string name = save_one(files, *b);
        if (!name.empty()) written.push_back(name);
    }
    return written;
}

void rescue_after_crash(void* context) {
    const text_store& store = static_cast<const file_context*>(context)->store;
    int buffers = 0;
    for (const edit_buffer* b = store.buffer_list; b && buffers < 10000;
         b = b->next_buffer, ++buffers)
        if (b->unsaved) rescue_buffer(*b);
}

}  // namespace mivo
