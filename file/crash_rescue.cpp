#include "file/crash_rescue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/console.h"
#include "file/file_state.h"
#include "file/recovery_files.h"
#include "platform/file_io.h"
#include "file/file_record.h"
#include "text/buffer.h"
#include "text/text_spans.h"
#include "text/store.h"

namespace mivo {

namespace {

// Nothing below may allocate or take a lock: it runs in a signal handler.

constexpr std::size_t path_room = 4096;
constexpr std::size_t flat_name_room = 200;  // as recovery_base_in cuts it
constexpr std::size_t chunk_room = 16 * 1024;

// A path built in place, cut off (and then unusable) when it would not fit.
class path_text {
public:
    path_text& operator<<(const char* text) {
        const std::size_t add = std::strlen(text);
        if (length_ + add + 1 > path_room) fits_ = false;
        if (!fits_) return *this;
        std::memcpy(text_ + length_, text, add + 1);
        length_ += add;
        return *this;
    }
    path_text& number(int n) {
        char digits[4] = {};
        int at = 0;
        if (n >= 10) digits[at++] = static_cast<char>('0' + n / 10 % 10);
        digits[at] = static_cast<char>('0' + n % 10);
        return *this << digits;
    }
    bool fits() const { return fits_ && length_ > 0; }
    const char* c_str() const { return text_; }
    char* data() { return text_; }
    std::size_t size() const { return length_; }

private:
    char text_[path_room] = "";
    std::size_t length_ = 0;
    bool fits_ = true;
};

// mkdir -p, 0700 for what it makes.
bool make_directories(const char* dir) {
    path_text path;
    path << dir;
    if (!path.fits()) return false;
    char* const text = path.data();
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (text[i] != '/' && text[i] != '\0') continue;
        const char kept = text[i];
        text[i] = '\0';
        const bool made = mkdir(text, 0700) == 0 || errno == EEXIST;
        text[i] = kept;
        if (!made) return false;
    }
    struct stat info;
    return stat(dir, &info) == 0 && S_ISDIR(info.st_mode);
}

// Gathers the text into chunks, so that a buffer of many lines is not
// written a line at a time; false when a write failed.
class chunked_writer {
public:
    chunked_writer(file_io& io, int fd) : io_(io), fd_(fd) {}
    bool put(const char* bytes, std::size_t length) {
        while (length > 0 && ok_) {
            if (used_ == chunk_room) flush();
            const std::size_t take = length < chunk_room - used_ ? length : chunk_room - used_;
            std::memcpy(chunk_ + used_, bytes, take);
            used_ += take;
            bytes += take;
            length -= take;
        }
        return ok_;
    }
    bool flush() {
        if (ok_ && used_ > 0) ok_ = io_.write_all(fd_, chunk_, used_);
        used_ = 0;
        return ok_;
    }

private:
    file_io& io_;
    int fd_;
    char chunk_[chunk_room];
    std::size_t used_ = 0;
    bool ok_ = true;
};

// Every line with its own end, through spans that need no memory of their
// own. False when a write failed.
bool write_chain(file_io& io, int fd, const edit_buffer& b) {
    chunked_writer out(io, fd);
    const bool put = for_each_span(b.lines(), 0, b.line_count(),
                                   [&](std::string_view span) { return out.put(span.data(), span.size()); });
    return put && out.flush();
}

// The short file goes out of the way of the series: NAME.incomplete when
// that is free, else it is removed.
void set_aside(file_io& io, const char* name) {
    path_text incomplete;
    incomplete << name << ".incomplete";
    if (incomplete.fits()) io.link(name, incomplete.c_str());
    io.unlink(name);
}

// Writes the buffer whole into the first free name of the series `base`,
// base.1 ... base.99, which it leaves in `name`.
bool write_series(file_io& io, const path_text& base, const edit_buffer& b, mode_t mode,
                  path_text& name) {
    if (!base.fits()) return false;
    for (int n = 0; n < 100; ++n) {
        name = path_text();
        name << base.c_str();
        if (n > 0) name << "." , name.number(n);
        if (!name.fits()) return false;
        const int fd = io.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        bool whole = write_chain(io, fd, b) && io.fsync(fd) == 0;
        whole = io.close(fd) == 0 && whole;
        if (!whole) set_aside(io, name.c_str());
        return whole;
    }
    return false;
}

// The name recovery_base_in gives `subject` in a directory: the whole path
// with each '/' as '%'; a path too long for one name, its end after a hash of
// the whole (in hexadecimal) and a '-'.
void append_flat(path_text& to, const char* subject) {
    const std::size_t length = std::strlen(subject);
    const char* from = subject;
    if (length > flat_name_room) {
        std::uint64_t hash = flat_name_hash(std::string_view(subject, length));
        char mark[18] = {};
        for (int i = 15; i >= 0; --i, hash >>= 4) mark[i] = "0123456789abcdef"[hash & 0xF];
        mark[16] = '-';
        to << mark;
        from = subject + length - (flat_name_room - 17);
    }
    char one[2] = {};
    for (; *from; ++from) {
        one[0] = *from == '/' ? '%' : *from;
        to << one;
    }
}

// A line of the farewell on standard output (the terminal, given back
// before the rescue began), a name's control bytes as '?': write(2) only.
void tell(const char* before, const char* name, const char* after) {
    char line[path_room + 128];
    std::size_t length = 0;
    for (const char* part : {before, name, after})
        for (const char* c = part; *c && length < sizeof line; ++c)
            line[length++] = static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F ? '?' : *c;
    for (std::size_t at = 0; at < length;) {
        const ssize_t n = write(STDOUT_FILENO, line + at, length - at);
        if (n <= 0 && errno != EINTR) return;
        if (n > 0) at += static_cast<std::size_t>(n);
    }
}

}  // namespace

crash_rescue_plan::crash_rescue_plan(const file_context& files)
    : files_(files), directories_(recovery_directories()) {}

void crash_rescue_plan::rescue(void* plan) {
    const crash_rescue_plan& p = *static_cast<const crash_rescue_plan*>(plan);
    file_io& io = p.files_.con.pc.files();
    int buffers = 0;
    for (const edit_buffer* b = p.files_.store.buffer_list; b && buffers < 10000;
         b = b->next(), ++buffers) {
        if (!b->unsaved()) continue;
        const bool unnamed = is_unnamed(*b);
        path_text subject;
        if (unnamed)
            subject << p.files_.state.start_dir.c_str() << "/NEWFILE";
        else
            subject << file_of(*b).path.c_str();
        mode_t mode = 0600;
        struct stat file;
        if (!unnamed && stat(subject.c_str(), &file) == 0) mode &= file.st_mode;
        path_text beside, written;
        beside << subject.c_str() << ".save";
        bool kept = !unnamed && write_series(io, beside, *b, mode, written);
        for (std::size_t d = 0; !kept && d < p.directories_.size(); ++d) {
            const std::string& dir = p.directories_[d];
            if (!make_directories(dir.c_str())) continue;
            path_text elsewhere;
            elsewhere << dir.c_str() << "/";
            append_flat(elsewhere, subject.c_str());
            elsewhere << ".save";
            kept = write_series(io, elsewhere, *b, mode, written);
        }
        if (kept)
            tell("Mivo: unsaved changes written to ", written.c_str(), "\n");
        else
            tell("Mivo: the changes to ", subject.c_str(), " could NOT be saved: no recovery file could be written\n");
    }
}

}  // namespace mivo
