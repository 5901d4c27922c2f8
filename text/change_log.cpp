/*
 * Records operations behind one another in bytes_ and hands whole steps back out. append() either
 * extends the newest operation through merge() or adds a new one, and steps_ marks where each step
 * ends. Steps leave from the back by take_newest() or from the front by release_oldest(); both
 * need a log that is not empty.
 */
#include "text/change_log.h"

#include <cstring>

namespace mivo {

namespace {

// kind (1 byte), no, at, count (4 bytes each), payload length (4 bytes)
void write_header(char* p, const change_op& op) {
    // The length is kept in four bytes, so a payload must stay below 4 GiB.
    const auto length = static_cast<std::uint32_t>(op.payload.size());
    p[0] = static_cast<char>(op.kind);
    std::memcpy(p + 1, &op.no, 4);
    std::memcpy(p + 5, &op.at, 4);
    std::memcpy(p + 9, &op.count, 4);
    std::memcpy(p + 13, &length, 4);
}

change_op read_header(const char* p, std::uint32_t& length) {
    change_op op;
    op.kind = static_cast<op_kind>(p[0]);
    std::memcpy(&op.no, p + 1, 4);
    std::memcpy(&op.at, p + 5, 4);
    std::memcpy(&op.count, p + 9, 4);
    std::memcpy(&length, p + 13, 4);
    return op;
}

bool does_nothing(const change_op& op) {
    return (op.kind == op_kind::chars && op.count == 0 && op.payload.empty()) ||
           (op.kind == op_kind::link && op.count == 0) || (op.kind == op_kind::unlink && op.count == 0);
}

}  // namespace

std::size_t change_log::cost_at_most(const change_op& op) {
    return op.payload.size() + header_size + sizeof(step);
}

// With a payload of 3 bytes and `end` at 20, the header is read at 3 and `end` moves to 0. The
// payload is a view into `ops` and lives no longer than those bytes.
change_op change_log::op_before(std::string_view ops, std::size_t& end) {
    std::uint32_t length = 0;
    change_op op = read_header(ops.data() + end - header_size, length);
    end -= header_size + length;
    op.payload = ops.substr(end, length);
    return op;
}

void change_log::put_header(const change_op& op) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + header_size);
    write_header(bytes_.data() + at, op);
}

// The newest operation `last` was recorded before `op`, so taking both back
// is `op`'s opposite first, then `last`'s. Characters compose when op's
// change began where last's ended (typing on) or ended where last's began
// (deleting backwards); links at one line number compose when each went in
// before the other's lines (a block deleted line by line).
bool change_log::merge(const change_op& op) {
    std::size_t end = bytes_.size();
    const change_op last = op_before({bytes_.data(), bytes_.size()}, end);
    const std::size_t payload_at = end;
    // Every refusal comes before the first change to bytes_, so append() can still add the
    // operation on its own.
    if (last.kind != op.kind || last.no != op.no) return false;
    change_op merged = last;
    if (op.kind == op_kind::link) {
        merged.count = last.count + op.count;
        bytes_.resize(bytes_.size() - header_size);
        bytes_.insert(bytes_.end(), op.payload.begin(), op.payload.end());
    } else if (op.kind != op_kind::chars) {
        return false;
    } else if (op.at == last.at + last.count) {
        // Typing two characters at 5 records removals of one byte at 5 and at 6. As 6 is 5 + 1,
        // they become one removal of two bytes at 5.
        merged.count = last.count + op.count;
        bytes_.resize(bytes_.size() - header_size);
        bytes_.insert(bytes_.end(), op.payload.begin(), op.payload.end());
    } else if (op.at + static_cast<std::int32_t>(op.payload.size()) == last.at) {
        // Deleting "b" at 6 and then "a" at 5 meets this case, as 5 + 1 is 6: one operation at 5
        // puts back "ab", the newer payload in front.
        merged.at = op.at;
        merged.count = last.count + op.count;
        bytes_.resize(bytes_.size() - header_size);
        bytes_.insert(bytes_.begin() + static_cast<std::ptrdiff_t>(payload_at), op.payload.begin(),
                      op.payload.end());
    } else {
        return false;
    }
    // The insertion may have moved bytes_, so last.payload is good only for its size here, no
    // longer for its bytes.
    const std::size_t length = last.payload.size() + op.payload.size();
    merged.payload = std::string_view(bytes_.data() + payload_at, length);
    put_header(merged);
    return true;
}

std::size_t change_log::append(std::uint64_t serial, const change_op& op) {
    if (does_nothing(op)) return 0;
    const std::size_t before = bytes();
    // Only operations of one step may merge, or taking back one command would take part of another
    // with it.
    const bool same_step = !steps_.empty() && steps_.back().serial == serial;
    if (!same_step || !merge(op)) {
        bytes_.insert(bytes_.end(), op.payload.begin(), op.payload.end());
        put_header(op);
    }
    if (same_step)
        steps_.back().end = bytes_.size();
    else
        steps_.push_back({serial, bytes_.size()});
    return bytes() - before;
}

std::size_t change_log::append_step(std::uint64_t serial, std::string_view ops) {
    if (ops.empty()) return 0;
    bytes_.insert(bytes_.end(), ops.begin(), ops.end());
    steps_.push_back({serial, bytes_.size()});
    return ops.size() + sizeof(step);
}

std::size_t change_log::take_newest(std::string& ops, std::uint64_t& serial) {
    const std::size_t start = newest_start();
    const std::size_t freed = bytes_.size() - start + sizeof(step);
    ops.assign(bytes_.data() + start, bytes_.size() - start);
    serial = steps_.back().serial;
    steps_.pop_back();
    bytes_.resize(start);
    if (steps_.empty()) clear();
    return freed;
}

std::size_t change_log::release_oldest() {
    const std::size_t freed = steps_.front().end - front_ + sizeof(step);
    // With steps ending at 100, 250 and 300, the first release only moves front_ to 100. The
    // second moves it to 250, more than half of 300, so 250 bytes are erased and the last end
    // becomes 50.
    front_ = steps_.front().end;
    steps_.pop_front();
    if (steps_.empty()) {
        clear();
    } else if (front_ > bytes_.size() / 2) {
        // Moving what is left costs no more than the bytes released since the
        // last move.
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(front_));
        for (step& s : steps_) s.end -= front_;
        front_ = 0;
    }
    return freed;
}

std::size_t change_log::clear() {
    const std::size_t freed = bytes();
    // The vector's own clear() would keep its capacity; the swap gives the memory back.
    std::vector<char>().swap(bytes_);
    front_ = 0;
    steps_.clear();
    return freed;
}

}  // namespace mivo
