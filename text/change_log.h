// One direction of a buffer's undo history: steps of changes, oldest first,
// each step the changes one command made, as the changes that take them back.
//
// A change is one of five operations on the text, each the exact opposite of
// a text primitive that was carried out:
//
//   chars   line no: remove `count` bytes at index `at`, put the payload there
//   split   line no becomes two at index `at`, the first part ending as
//           `count` says (a line_end), the second as line no did
//   join    line no takes the next line in place of its end
//   end     line no's end becomes the line_end `count`
//   link    the payload's lines go in before line no (no = line_count + 1: at the end)
//   unlink  `count` lines from line no on leave the buffer
//
// Lines are named by number, so an operation stays right whatever became of
// the lines' storage in the meantime. A link's payload is each line's
// length in four bytes, its end in one and its bytes (text/change.h's
// line_texts).
//
// Everything lives in one byte vector, an operation as its payload followed by
// a fixed header, so that the newest step is read from its end backwards and
// the oldest is released from the front without moving anything. Two
// operations of a step that compose into one are kept as one: the characters
// of a run of typing cost one header, and the lines of a deleted block one
// link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {

enum class op_kind : std::uint8_t { chars, split, join, link, unlink, end };

struct change_op {
    op_kind kind = op_kind::chars;
    std::int32_t no = 0;
    std::int32_t at = 0;
    std::int32_t count = 0;
    std::string_view payload;
};

class change_log {
public:
    bool empty() const { return steps_.empty(); }
    // What the log costs the memory budget: its operations and step marks.
    std::size_t bytes() const { return bytes_.size() - front_ + steps_.size() * sizeof(step); }
    std::uint64_t oldest_serial() const { return steps_.front().serial; }
    std::uint64_t newest_serial() const { return steps_.back().serial; }

    // The most that append() of this operation can cost.
    static std::size_t cost_at_most(const change_op& op);
    // Adds the operation to the step `serial`: to the newest step when it is
    // that step, else to a new one. Returns what it cost.
    std::size_t append(std::uint64_t serial, const change_op& op);
    // Adds whole operations (as take_newest() gave them) as a new newest
    // step; returns what it cost, at most cost_of_step(ops.size()).
    std::size_t append_step(std::uint64_t serial, std::string_view ops);
    static std::size_t cost_of_step(std::size_t op_bytes) { return op_bytes + sizeof(step); }
    // Moves the newest step's operations out of the log; returns what they cost.
    std::size_t take_newest(std::string& ops, std::uint64_t& serial);
    // Each returns what it freed.
    std::size_t release_oldest();
    std::size_t clear();

    // The operation that ends at `end` in a step's bytes; `end` moves to its
    // start.
    static change_op op_before(std::string_view ops, std::size_t& end);

    // Set when the step of this serial had to be given up for memory: the
    // rest of its changes are not recorded, as a part of a command could not
    // be taken back on its own.
    std::uint64_t lost_serial = 0;

private:
    struct step {
        std::uint64_t serial;
        std::size_t end;  // in bytes_, one past its last operation
    };
    static constexpr std::size_t header_size = 17;

    std::size_t newest_start() const {
        return steps_.size() > 1 ? steps_[steps_.size() - 2].end : front_;
    }
    bool merge(const change_op& op);
    void put_header(const change_op& op);

    std::vector<char> bytes_;
    std::size_t front_ = 0;  // bytes before it belong to released steps
    std::deque<step> steps_;
};

}  // namespace mivo
