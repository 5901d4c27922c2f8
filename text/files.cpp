#include "text/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "core/editor.h"
#include "text/change.h"
#include "text/history.h"
#include "text/recovery_files.h"

namespace mivo {

namespace {

constexpr std::size_t piece_limit = 511;
constexpr std::size_t block_size = 256 * 1024;
constexpr char ctrl_z = 26;

// Turns the bytes of an open file into the pieces of text mode. The file is
// read in large blocks; each block is cut at a Ctrl-Z and cleared of carriage
// returns in place, so that the pieces can mostly be handed out straight from
// the block. Only a piece that spans two blocks, or that needs a newline
// added, is assembled in the 512-byte line buffer.
class piece_reader {
public:
    explicit piece_reader(int fd) : fd_(fd), block_(new (std::nothrow) char[block_size]) {}

    bool ready() const { return block_ != nullptr; }
    // The next piece's text, newline included. False at the end of the data.
    bool next(const char*& text, std::size_t& length);
    // The pieces say less than the bytes did: a line was cut in pieces, bytes
    // were dropped at a NUL or after a Ctrl-Z, or a carriage return stood
    // where no line feed followed it. (Dropping CR LF pairs' carriage
    // returns, a final Ctrl-Z or adding a missing final newline is not.)
    bool lossy() const { return lossy_; }
    // The data held a LF right after a CR: the file has CR LF line ends.
    bool saw_crlf() const { return saw_crlf_; }
    // Reading stopped at an error rather than at the end of the data.
    bool failed() const { return failed_; }

private:
    bool next_piece(const char*& text, std::size_t& length);
    bool fill();
    void note_ctrl_z(std::size_t at, std::size_t length);
    std::size_t drop_carriage_returns(char* data, std::size_t length);
    void finish(const char* piece, std::size_t length, bool may_hold_nul, const char*& text,
                std::size_t& out);

    int fd_;
    std::unique_ptr<char[]> block_;
    std::size_t pos_ = 0, len_ = 0;
    bool data_ended_ = false;
    bool failed_ = false;
    bool pending_cr_ = false;    // the previous block ended in a CR
    bool nul_in_block_ = false;  // most files have none: no piece is searched for one
    bool saw_crlf_ = false;
    bool lossy_ = false;
    bool cut_ = false;          // the piece just handed out ended inside its line
    char line_[piece_limit + 1];
};

// A cut costs nothing when the line's rest is empty and the data ends there
// (a last line of exactly 511 characters without its line feed).
bool piece_reader::next(const char*& text, std::size_t& length) {
    const bool after_cut = cut_;
    cut_ = false;
    if (!next_piece(text, length)) return false;
    if (after_cut) lossy_ = true;
    return true;
}

bool piece_reader::next_piece(const char*& text, std::size_t& length) {
    std::size_t held = 0;  // characters of this piece gathered in line_
    bool held_nul = false;
    for (;;) {
        if (pos_ == len_ && !fill()) {
            if (held == 0) return false;
            finish(line_, held, held_nul, text, length);
            return true;
        }
        const char* start = block_.get() + pos_;
        const std::size_t avail = std::min(piece_limit - held, len_ - pos_);
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', avail));
        const std::size_t take = lf ? static_cast<std::size_t>(lf - start) + 1 : avail;
        const bool complete = lf || held + take == piece_limit;
        cut_ = !lf && complete;
        pos_ += take;
        if (held == 0 && complete) {
            finish(start, take, nul_in_block_, text, length);
            return true;
        }
        std::memcpy(line_ + held, start, take);
        held += take;
        held_nul = held_nul || nul_in_block_;
        if (complete) {
            finish(line_, held, held_nul, text, length);
            return true;
        }
    }
}

// A NUL ends the piece's text; a piece without its newline gets one.
void piece_reader::finish(const char* piece, std::size_t length, bool may_hold_nul,
                          const char*& text, std::size_t& out) {
    if (const void* nul = may_hold_nul ? std::memchr(piece, '\0', length) : nullptr) {
        length = static_cast<std::size_t>(static_cast<const char*>(nul) - piece);
        lossy_ = true;
    }
    if (length > 0 && piece[length - 1] == '\n') {
        text = piece;
        out = length;
        return;
    }
    if (piece != line_) std::memcpy(line_, piece, length);
    line_[length] = '\n';
    text = line_;
    out = length + 1;
}

bool piece_reader::fill() {
    while (!data_ended_) {
        const ssize_t n = read(fd_, block_.get(), block_size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = n < 0;
            data_ended_ = true;
            break;
        }
        std::size_t length = static_cast<std::size_t>(n);
        if (const void* z = std::memchr(block_.get(), ctrl_z, length)) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(z) - block_.get());
            note_ctrl_z(at, length);
            length = at;
            data_ended_ = true;
        }
        pos_ = 0;
        len_ = drop_carriage_returns(block_.get(), length);
        nul_in_block_ = std::memchr(block_.get(), '\0', len_) != nullptr;
        if (len_ > 0) return true;
    }
    // A carriage return that ended the data had no line feed after it.
    if (pending_cr_) lossy_ = true;
    pending_cr_ = false;
    pos_ = len_ = 0;
    return false;
}

// A Ctrl-Z loses nothing only when it is the data's last byte.
void piece_reader::note_ctrl_z(std::size_t at, std::size_t length) {
    if (at + 1 < length) {
        lossy_ = true;
        return;
    }
    char probe;
    ssize_t n;
    do n = read(fd_, &probe, 1);
    while (n < 0 && errno == EINTR);
    if (n != 0) lossy_ = true;  // more bytes, or none we can vouch for
}

// Removes every CR, noting whether one stood right before a LF (a run of CRs
// before a LF counts too, also across the end of a block).
std::size_t piece_reader::drop_carriage_returns(char* data, std::size_t length) {
    if (pending_cr_ && length > 0) (data[0] == '\n' ? saw_crlf_ : lossy_) = true;
    char* const end = data + length;
    char* in = static_cast<char*>(std::memchr(data, '\r', length));
    if (!in) {
        if (length > 0) pending_cr_ = false;
        return length;
    }
    char* out = in;
    while (in < end) {
        char* after = in + 1;
        while (after < end && *after == '\r') ++after;
        // Only the last CR of a run can belong to a CR LF pair; the last one
        // of the block is judged by what comes next.
        if (after - in > 1) lossy_ = true;
        if (after < end) (*after == '\n' ? saw_crlf_ : lossy_) = true;
        auto* next =
            static_cast<char*>(std::memchr(after, '\r', static_cast<std::size_t>(end - after)));
        if (!next) next = end;
        std::memmove(out, after, static_cast<std::size_t>(next - after));
        out += next - after;
        in = next;
    }
    pending_cr_ = end[-1] == '\r';
    return static_cast<std::size_t>(out - data);
}

enum class read_end { whole, out_of_memory, read_error };

read_end read_chain(editor& ed, piece_reader& reader, line_chain& c, std::int32_t room_for) {
    const char* text;
    std::size_t length;
    while (reader.next(text, length)) {
        text_line* line =
            c.count < room_for ? new_line(ed, text, length, capacity_for(length)) : nullptr;
        if (!line) return read_end::out_of_memory;
        append_line(c, line);
    }
    return reader.failed() ? read_end::read_error : read_end::whole;
}

// The number of `line` in b: it is the cursor's line or the first one.
std::int32_t number_of(const edit_buffer& b, const text_line* line) {
    if (line == b.cur_line) return b.cur_line_no;
    std::int32_t no = 1;
    for (const text_line* p = b.first_line; p != line; p = p->next_line) ++no;
    return no;
}

void attach_chain(editor& ed, edit_buffer& b, const line_chain& c, text_line* before) {
    if (b.pristine) {
        // The file's lines take the place of the buffer's only, empty line,
        // and every reference to it moves to the file's first line.
        change::link_lines(ed, b, {nullptr, b.line_count + 1}, c);
        free_line(ed, change::unlink_lines(ed, b, {b.first_line, 1}, 1).first);
        b.pristine = false;
        return;
    }
    // The file's first line takes the cursor's place, number and row.
    const std::int32_t line_no = number_of(b, before);
    const bool view_starts_here = b.top_line == before;
    change::link_lines(ed, b, {before, line_no}, c);
    if (view_starts_here) b.top_line = c.first;
    b.cur_line = c.first;
    b.cur_line_no = line_no;
}

// Regular files are read, and character devices other than terminals (a
// device that never ends, /dev/zero, stops at the budget like a file too big
// for it). Non-blocking, so that naming a FIFO or a terminal cannot hang the
// editor: those, directories and the rest are not read.
int open_for_reading(const std::string& name, bool& missing) {
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    missing = fd < 0 && (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG);
    if (fd < 0) return -1;
    struct stat st;
    const bool readable = fstat(fd, &st) == 0 &&
                          (S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && !isatty(fd)));
    if (!readable) {
        close(fd);
        return -1;
    }
    if (S_ISREG(st.st_mode)) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

// The message a complete load of the buffer's own file leaves.
msg loaded_message(const editor& ed, const edit_buffer& b) {
    if (newer_recovery_exists(recovery_subject(b.file_name, ed.start_dir)))
        return msg::recovery_newer;
    return b.lossy ? msg::lossy_load : msg::file_loaded;
}

int load_opened(editor& ed, edit_buffer& b, piece_reader& reader, text_line* before,
                bool adopt_line_ends) {
    line_chain c;
    const std::int32_t room_for = std::numeric_limits<std::int32_t>::max() - b.line_count;
    const read_end end = read_chain(ed, reader, c, room_for);
    if (adopt_line_ends && end != read_end::read_error) b.lf_only = !reader.saw_crlf();
    if (adopt_line_ends) b.lossy = reader.lossy();
    if (c.count == 0) {
        if (end == read_end::whole) {
            ed.io_msg = adopt_line_ends ? loaded_message(ed, b) : msg::file_loaded;
            return b.pristine ? 1 : 0;
        }
        if (end == read_end::out_of_memory) {
            ed.io_msg = msg::no_memory;
        } else {
            ed.io_msg = msg::file_unreadable;
            if (adopt_line_ends) b.unread = true;
        }
        return 0;
    }
    attach_chain(ed, b, c, before);
    if (end == read_end::whole) {
        ed.io_msg = adopt_line_ends ? loaded_message(ed, b) : msg::file_loaded;
    } else {
        // What follows was never read: saving would cut the file short, so
        // the buffer asks before every save.
        b.truncated = true;
        ed.io_msg = msg::file_truncated;
    }
    return 1;
}

}  // namespace

int load_file(editor& ed, edit_buffer& buffer, const std::string& name, text_line* before,
              bool adopt_line_ends) {
    budget_block line_buffer(ed.budget, piece_limit + 1);
    if (!line_buffer.held()) {
        ed.io_msg = msg::no_memory;
        return 0;
    }
    bool missing = false;
    const int fd = open_for_reading(name, missing);
    // The buffer's own file: a later save checks that nobody changed it since.
    if (adopt_line_ends) buffer.disk = stamp_of(name);
    if (fd < 0) {
        if (missing) {
            ed.io_msg = msg::file_not_found;
        } else {
            // There is something under that name that the buffer does not
            // hold: saving over it asks first.
            ed.io_msg = msg::file_unreadable;
            if (adopt_line_ends) buffer.unread = true;
        }
        return 0;
    }
    piece_reader reader(fd);
    int result = 0;
    if (!reader.ready())
        ed.io_msg = msg::no_memory;
    else
        result = load_opened(ed, buffer, reader, before, adopt_line_ends);
    close(fd);
    // A buffer that takes a file as its text starts its history there.
    if (adopt_line_ends) clear_history(ed, buffer);
    return result;
}

void load_file(editor& ed) {
    edit_buffer& b = *ed.cur_buffer;
    load_file(ed, b, b.file_name, b.first_line, true);
}

}  // namespace mivo
