#include "file/text_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mivo {

namespace {

constexpr char ctrl_z = 26;
constexpr std::size_t read_step = 256u << 10;  // read and cut while the bytes are in the cache
constexpr std::size_t prepare_step = 4u << 20;
constexpr std::size_t first_stream_block = 1u << 20;
constexpr std::size_t largest_stream_block = 64u << 20;
constexpr std::size_t largest_block = 1u << 30;     // offsets into a block are 32 bits

}  // namespace

text_reader::text_reader(int fd, rules how, std::uint64_t from, std::uint64_t to)
    : fd_(fd), how_(how), from_(from), offset_(from), to_(to) {
    struct stat st;
    stream_ = fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
    next_block_ = first_stream_block;
    if (!stream_) {
        const auto size = static_cast<std::uint64_t>(st.st_size);
        const std::uint64_t end = std::min(to_, size);
        // One byte more than the range, so that a file grown since is seen at once.
        next_block_ = static_cast<std::size_t>(std::min<std::uint64_t>(end > from ? end - from + 1 : 1, largest_block));
    }
}

reading_notes text_reader::notes() const {
    return {false, lossy_, how_.check_utf8 && !utf8_.valid()};
}

// A pipe cannot be read at an offset: it is read as it comes.
ssize_t text_reader::read_some(char* into, std::size_t wanted) {
    for (;;) {
        ssize_t n;
        if (!stream_) {
            n = pread(fd_, into, wanted, static_cast<off_t>(offset_));
            if (n < 0 && errno == ESPIPE) {
                stream_ = true;
                continue;
            }
        } else {
            n = ::read(fd_, into, wanted);
        }
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

// A block to read on into: the unfinished line of the one before moves over,
// and the next one is larger (a stream's), so a long line costs its copies
// once or twice, not once a block.
bool text_reader::new_block(std::size_t at_least) {
    const std::size_t carried = block_ ? block_->size() - scanned_ : 0;
    std::size_t size = std::max({next_block_, at_least, carried * 2});
    size = std::min(std::max(size, carried + 1), std::max(largest_block, carried + 1));
    std::shared_ptr<text_block> fresh = text_block::make(size);
    if (!fresh) return false;
    if (block_) {
        std::memcpy(fresh->data(), block_->data() + scanned_, carried);
        block_->set_size(scanned_);
        block_->shrink_to_size();
    }
    fresh->set_size(carried);
    block_ = std::move(fresh);
    scanned_ = 0;
    prepared_ = 0;
    if (stream_) next_block_ = std::min(next_block_ * 2, largest_stream_block);
    return true;
}

// A Ctrl-Z loses nothing only when it is the file's last byte.
void text_reader::note_ctrl_z(std::size_t at, std::size_t length) {
    met_ctrl_z_ = true;
    if (at + 1 < length) {
        lossy_ = true;
        return;
    }
    char probe;
    const ssize_t n = read_some(&probe, 1);
    if (n != 0) lossy_ = true;  // more bytes, or none we can vouch for
}

// The bytes just read (from `from`, `length` of them) join the block's data;
// returns how many of them do (a Ctrl-Z may end it).
std::size_t text_reader::take_in(std::size_t from, std::size_t length) {
    char* bytes = block_->data() + from;
    if (how_.ctrl_z_ends)
        if (const void* z = std::memchr(bytes, ctrl_z, length)) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(z) - bytes);
            note_ctrl_z(at, length);
            length = at;
            data_ended_ = true;
        }
    if (how_.check_utf8) utf8_.feed(bytes, length);
    block_->set_size(from + length);
    return length;
}

read_end text_reader::read(scanned_lines& into, std::int32_t count_cap, std::uint64_t cost_cap,
                           const stop_check& stop) {
    while (!data_ended_) {
        const std::uint64_t left = to_ - offset_;
        if (left == 0) {
            at_range_end_ = true;
            break;
        }
        // Looked at between reads only: a stopped reading keeps what it read.
        if (stop && bytes_read() > 0 && stop(bytes_read())) return read_end::stopped;
        if ((!block_ || block_->size() == block_->capacity()) && !new_block(0)) return read_end::out_of_memory;
        const std::size_t room = block_->capacity() - block_->size();
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>({room, read_step, left}));
        // Pages come a few megabytes ahead of the reads.
        if (block_->size() + wanted > prepared_) {
            block_->prepare(prepared_, prepare_step);
            prepared_ += prepare_step;
        }
        const ssize_t n = read_some(block_->data() + block_->size(), wanted);
        if (n <= 0) {
            failed_ = n < 0;
            came_short_ = n == 0 && to_ != to_file_end;
            break;
        }
        offset_ += static_cast<std::uint64_t>(n);
        take_in(block_->size(), static_cast<std::size_t>(n));
        scanned_ = scan_lines(block_, scanned_, block_->size(), false, into, count_cap, cost_cap);
        if (into.too_long || into.capped) return read_end::out_of_memory;
    }
    if (block_) {
        scanned_ = scan_lines(block_, scanned_, block_->size(), true, into, count_cap, cost_cap);
        if (into.too_long || into.capped) return read_end::out_of_memory;
        block_->shrink_to_size();
    }
    if (failed_) return read_end::read_error;
    return at_range_end_ && stream_ && to_ != to_file_end ? read_end::at_limit : read_end::whole;
}

}  // namespace mivo
