#include "file/piece_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "file/load_watch.h"
#include "text/buffer.h"
#include "text/store.h"

namespace mivo {

namespace {

constexpr std::size_t block_size = 256 * 1024;
constexpr char ctrl_z = 26;

// Whether the bytes hold a Ctrl-Z, a CR or a NUL: one pass instead of a
// search for each.
bool holds_special_byte(const char* data, std::size_t length) {
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i z = _mm_set1_epi8(ctrl_z), cr = _mm_set1_epi8('\r'), nul = _mm_setzero_si128();
    for (; i + 64 <= length; i += 64) {
        __m128i any = _mm_setzero_si128();
        for (std::size_t k = 0; k < 64; k += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + k));
            any = _mm_or_si128(any, _mm_or_si128(_mm_cmpeq_epi8(b, z),
                                                 _mm_or_si128(_mm_cmpeq_epi8(b, cr),
                                                              _mm_cmpeq_epi8(b, nul))));
        }
        if (_mm_movemask_epi8(any)) return true;
    }
#endif
    for (; i < length; ++i)
        if (data[i] == ctrl_z || data[i] == '\r' || data[i] == '\0') return true;
    return false;
}

}  // namespace

piece_reader::piece_reader(int fd, std::uint64_t from, std::uint64_t to)
    : fd_(fd), offset_(from), to_(to), block_(new (std::nothrow) char[block_size]) {}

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

// A pipe cannot be read at an offset: it is read as it comes.
ssize_t piece_reader::read_at(char* into, std::size_t wanted) {
    if (!stream_) {
        const ssize_t n = pread(fd_, into, wanted, static_cast<off_t>(offset_));
        if (n >= 0 || errno != ESPIPE) return n;
        stream_ = true;
    }
    return read(fd_, into, wanted);
}

bool piece_reader::fill() {
    while (!data_ended_) {
        const std::uint64_t wanted = std::min<std::uint64_t>(block_size, to_ - offset_);
        if (wanted == 0) {
            data_ended_ = true;
            at_range_end_ = true;
            break;
        }
        const ssize_t n = read_at(block_.get(), static_cast<std::size_t>(wanted));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = n < 0;
            came_short_ = n == 0 && to_ != to_file_end;
            data_ended_ = true;
            break;
        }
        offset_ += static_cast<std::uint64_t>(n);
        std::size_t length = static_cast<std::size_t>(n);
        pos_ = 0;
        if (!holds_special_byte(block_.get(), length)) {
            // The usual block: nothing to cut, drop or look out for.
            if (pending_cr_) (block_[0] == '\n' ? saw_crlf_ : lossy_) = true;
            pending_cr_ = false;
            nul_in_block_ = false;
            len_ = length;
            if (check_utf8_) utf8_.feed(block_.get(), len_);
            return true;
        }
        if (const void* z = std::memchr(block_.get(), ctrl_z, length)) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(z) - block_.get());
            note_ctrl_z(at, length);
            length = at;
            data_ended_ = true;
            met_ctrl_z_ = true;
        }
        len_ = drop_carriage_returns(block_.get(), length);
        nul_in_block_ = std::memchr(block_.get(), '\0', len_) != nullptr;
        if (check_utf8_) utf8_.feed(block_.get(), len_);
        if (len_ > 0) return true;
    }
    // A carriage return that ended the data had no line feed after it.
    if (pending_cr_) lossy_ = true;
    pending_cr_ = false;
    pos_ = len_ = 0;
    return false;
}

// A Ctrl-Z loses nothing only when it is the file's last byte.
void piece_reader::note_ctrl_z(std::size_t at, std::size_t length) {
    if (at + 1 < length) {
        lossy_ = true;
        return;
    }
    char probe;
    ssize_t n;
    do n = read_at(&probe, 1);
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

read_end read_chain(text_store& store, piece_reader& reader, line_chain& c, std::int32_t room_for,
                    load_watch& watch) {
    // The watch is asked every so many lines (a few microseconds of reading),
    // so that a load stopped by a key keeps at least that many.
    constexpr std::int32_t lines_between_looks = 4096;
    const char* text;
    std::size_t length;
    while (reader.next(text, length)) {
        if (c.count != 0 && c.count % lines_between_looks == 0 && watch.stop_now(reader.bytes_read()))
            return read_end::stopped;
        text_line* line =
            c.count < room_for ? new_line(store, text, length, capacity_for(length)) : nullptr;
        if (!line) return read_end::out_of_memory;
        append_line(c, line);
    }
    return reader.failed() ? read_end::read_error : read_end::whole;
}

}  // namespace mivo
