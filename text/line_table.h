// The lines of a buffer (or of a detached run of lines: a register, a
// deleted line, a paste on its way in), in order, by number. The store's own
// form, seen by text/ only; everything above reads lines through
// text/buffer.h.
//
// A line is one entry of eight bytes. A line read from a file (or pasted)
// refers into the block its bytes were read into, by offset and length; a
// line that was changed has a room of its own (text/line_pool.h):
//
//   chunks   [ block A | e e e e ... e ]  [ block A | e e e ]  [ no block | e e ]
//   entry    1 | end (2) | length (29) | offset (32)      a line in the chunk's block
//            0 | pointer to its room                      a line with a room of its own
//
// Entries are kept in chunks of at most max_chunk, each chunk referring into
// one block at most, so that a line's number is found by a binary search
// over the chunks' first numbers and a change moves a few thousand entries
// at most. A chunk that a file was read into, never changed since, is
// contiguous: its lines lie back to back in its block, each followed by its
// line end's bytes, so that a search or a save takes the whole span at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/line_end.h"
#include "text/line_pool.h"
#include "text/text_block.h"

namespace mivo {

// Rooms go in steps of 8: the smallest multiple of 8 above n.
constexpr std::size_t rounded_room(std::size_t n) { return 8 * (n / 8 + 1); }
// The room, as the memory budget counts it, of a line made for `length`
// bytes of text: the text, a newline and a spare byte, rounded up in steps
// of 8 (the room of a line read from a file, however it is stored).
constexpr std::size_t loaded_capacity(std::size_t length) { return rounded_room(length + 2); }

class line_entry {
public:
    static constexpr std::uint32_t longest_loaded = (1u << 29) - 1;

    line_entry() = default;
    static line_entry loaded(std::uint32_t offset, std::uint32_t length, line_end end) {
        return line_entry(std::uint64_t{1} << 63 | std::uint64_t(end) << 61 | std::uint64_t(length) << 32 |
                          offset);
    }
    static line_entry owned(line_room* room) { return line_entry(reinterpret_cast<std::uintptr_t>(room)); }

    bool is_loaded() const { return bits_ >> 63 != 0; }
    line_room* room() const { return reinterpret_cast<line_room*>(static_cast<std::uintptr_t>(bits_)); }
    std::uint32_t offset() const { return static_cast<std::uint32_t>(bits_); }
    std::uint32_t loaded_length() const { return static_cast<std::uint32_t>(bits_ >> 32) & longest_loaded; }
    line_end loaded_end() const { return static_cast<line_end>(bits_ >> 61 & 3); }

private:
    explicit line_entry(std::uint64_t bits) : bits_(bits) {}
    std::uint64_t bits_ = 0;
};

struct line_chunk {
    block_ref block;  // what its loaded entries refer into (null: none does)
    std::vector<line_entry> entries;
    bool contiguous = false;
};

// Whether the chunk's lines lie back to back in its block, each followed by
// its end's bytes (what `contiguous` says of it); stops at the first that
// does not.
bool lies_back_to_back(const line_chunk& c);

class line_table {
public:
    static constexpr std::size_t max_chunk = 4096;

    line_table() = default;  // no lines, and none can get a room
    explicit line_table(line_pool& pool) : pool_(&pool) {}
    explicit line_table(line_pool* pool) : pool_(pool) {}
    // Gives every room back to the pool.
    ~line_table();
    line_table(line_table&& other) noexcept;
    line_table& operator=(line_table&& other) noexcept;
    line_table(const line_table&) = delete;
    line_table& operator=(const line_table&) = delete;

    line_pool& pool() const { return *pool_; }
    std::int32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    std::string_view text(std::int32_t i) const { return text_of(chunk_of(i), entry(i)); }
    line_end end(std::int32_t i) const;
    // The room the memory budget counts for line i (text/buffer.h's rule).
    std::size_t capacity(std::int32_t i) const;

    const line_entry& entry(std::int32_t i) const;
    // Line i gets `e` (a room of its own, or another part of its chunk's
    // block); the room it had is the caller's to give back.
    void set(std::int32_t i, line_entry e);
    // `e` goes in as line i (in line i's chunk, or the one before when i is
    // the end), a loaded entry only into a chunk of its block.
    void insert(std::int32_t i, line_entry e);
    // Line i leaves the table; its room is the caller's to give back.
    void erase(std::int32_t i);

    // The other table's lines go in before line i (i = size(): at the end).
    void splice(std::int32_t i, line_table&& other);
    // Lines i .. i + count - 1 leave this table as a table of their own.
    line_table take(std::int32_t i, std::int32_t count);
    // Adds a chunk at the end (a file being read).
    void append_chunk(line_chunk&& chunk);

    // The chunks, for a walk along the lines (line_reader) or their spans.
    const std::vector<line_chunk>& chunks() const { return chunks_; }
    // Which chunk holds line i, and its place there.
    struct spot {
        std::size_t chunk = 0;
        std::size_t at = 0;
    };
    spot locate(std::int32_t i) const;
    std::int32_t first_of(std::size_t chunk) const { return starts_[chunk]; }

    static std::string_view text_of(const line_chunk& c, const line_entry& e) {
        if (e.is_loaded()) return {c.block->data() + e.offset(), e.loaded_length()};
        return {e.room()->text(), e.room()->length};
    }
    static line_end end_of(const line_entry& e) { return e.is_loaded() ? e.loaded_end() : e.room()->end; }

private:
    const line_chunk& chunk_of(std::int32_t i) const { return chunks_[locate(i).chunk]; }
    void number_from(std::size_t chunk);
    void settle(std::size_t chunk);
    bool mergeable(std::size_t a) const;
    void give_rooms_back();

    line_pool* pool_ = nullptr;
    std::vector<line_chunk> chunks_;
    std::vector<std::int32_t> starts_;  // the number (from 0) of each chunk's first line
    std::int32_t size_ = 0;
    // The chunk last located: commands walk the lines in order and ask for
    // the same line several times, so most lookups end here or at the next.
    mutable std::size_t last_chunk_ = 0;
};

// A walk along the lines of a table from a line on, a step at a time
// without a search.
class line_reader {
public:
    line_reader(const line_table& table, std::int32_t from);
    bool done() const { return index_ < 0 || index_ >= table_->size(); }
    std::int32_t index() const { return index_; }
    std::string_view text() const { return line_table::text_of(*chunk_, (*chunk_).entries[at_]); }
    line_end end() const { return line_table::end_of(chunk_->entries[at_]); }
    void next();
    void previous();

private:
    void enter(std::size_t chunk, std::size_t at);

    const line_table* table_;
    const line_chunk* chunk_ = nullptr;
    std::size_t chunk_no_ = 0, at_ = 0;
    std::int32_t index_ = 0;
};

}  // namespace mivo
