/*
 * Stores one state per line in a vector of chunks, each holding bytes or full-width states. An
 * index is turned into a chunk and an offset by a binary search in starts_, which therefore has to
 * match the chunks' sizes whenever a public method returns. Small insertions shift the later
 * starts by hand; rechunking and erasing change the list of chunks and then call recount, which
 * works out starts_ and size_ afresh. No chunk is left empty or above chunk_lines.
 */
#include "syntax/state_array.h"

#include <algorithm>
#include <cassert>

namespace mivo {

namespace {

constexpr syntax_state widest_narrow = 254;

}  // namespace

// ---- a chunk -------------------------------------------------------------

std::int32_t state_array::chunk::size() const {
    return static_cast<std::int32_t>(wide_ ? wide_states_.size() : narrow_.size());
}

syntax_state state_array::chunk::get(std::int32_t at) const { return wide_ ? wide_states_[at] : narrow_[at]; }

// Runs before a write, so that the casts to a byte in set and insert can't lose anything: 254
// stays narrow, while 255 or a negative state copies the chunk to the wide vector. A chunk never
// goes back to bytes by itself.
void state_array::chunk::widen_for(syntax_state state) {
    if (wide_ || (state >= 0 && state <= widest_narrow)) return;
    wide_states_.assign(narrow_.begin(), narrow_.end());
    // Swapping with an empty vector frees the bytes; clear() would keep their capacity, which
    // memory_bytes counts.
    std::vector<std::uint8_t>().swap(narrow_);
    wide_ = true;
}

void state_array::chunk::set(std::int32_t at, syntax_state state) {
    widen_for(state);
    if (wide_)
        wide_states_[at] = state;
    else
        narrow_[at] = static_cast<std::uint8_t>(state);
}

void state_array::chunk::insert(std::int32_t at, std::int32_t count, syntax_state state) {
    widen_for(state);
    if (wide_)
        wide_states_.insert(wide_states_.begin() + at, count, state);
    else
        narrow_.insert(narrow_.begin() + at, count, static_cast<std::uint8_t>(state));
}

void state_array::chunk::erase(std::int32_t at, std::int32_t count) {
    if (wide_)
        wide_states_.erase(wide_states_.begin() + at, wide_states_.begin() + at + count);
    else
        narrow_.erase(narrow_.begin() + at, narrow_.begin() + at + count);
}

std::size_t state_array::chunk::memory_bytes() const {
    return narrow_.capacity() + wide_states_.capacity() * sizeof(syntax_state);
}

// ---- the chunks ------------------------------------------------------------

std::size_t state_array::chunk_of(std::int32_t index) const {
    // Finds the first start beyond index and steps back one. With starts 0, 4096 and 5296, index
    // 4096 gives position 2 and so chunk 1, and index == size_ gives the last chunk, which is what
    // appending needs.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - starts_.begin() - 1, 0));
}

syntax_state state_array::get(std::int32_t index) const {
    assert(index >= 0 && index < size_);
    const std::size_t c = chunk_of(index);
    return chunks_[c].get(index - starts_[c]);
}

void state_array::set(std::int32_t index, syntax_state state) {
    assert(index >= 0 && index < size_);
    const std::size_t c = chunk_of(index);
    chunks_[c].set(index - starts_[c], state);
}

void state_array::push_back(syntax_state state) { insert(size_, 1, state); }

void state_array::insert(std::int32_t index, std::int32_t count, syntax_state state) {
    assert(index >= 0 && index <= size_);
    if (count <= 0) return;
    // Appending to a full last chunk opens a new one; otherwise rechunk would split the full chunk
    // in two, and a file loaded line by line would end up in half-filled chunks. The new start
    // equals index, so chunk_of picks the new chunk.
    if (chunks_.empty() || (index == size_ && chunks_.back().size() == chunk_lines)) {
        chunks_.emplace_back();
        starts_.push_back(size_);
    }
    const std::size_t c = chunk_of(index);
    const std::int32_t at = index - starts_[c];
    if (chunks_[c].size() + count > chunk_lines) {
        rechunk(c, at, count, state);
        return;
    }
    chunks_[c].insert(at, count, state);
    size_ += count;
    for (std::size_t later = c + 1; later < starts_.size(); ++later) starts_[later] += count;
}

// Replaces one chunk by as many as its states and the new ones need, copying the part before `at`,
// then the new run, then the rest. 4096 states and 1 more make 2 pieces of at most 2049: 2049 and
// 2048.
void state_array::rechunk(std::size_t from, std::int32_t at, std::int32_t count, syntax_state state) {
    const chunk old = std::move(chunks_[from]);
    const std::int64_t total = static_cast<std::int64_t>(old.size()) + count;
    const std::int64_t pieces = (total + chunk_lines - 1) / chunk_lines;
    // Equal pieces, so that the next line put in finds room.
    const auto piece = static_cast<std::int32_t>((total + pieces - 1) / pieces);
    std::vector<chunk> made;
    auto put = [&](syntax_state s, std::int32_t n) {
        // A run longer than the room left in the last piece is cut and goes on in a fresh one.
        while (n > 0) {
            if (made.empty() || made.back().size() == piece) made.emplace_back();
            chunk& last = made.back();
            const std::int32_t k = std::min(n, piece - last.size());
            last.insert(last.size(), k, s);
            n -= k;
        }
    };
    for (std::int32_t i = 0; i < at; ++i) put(old.get(i), 1);
    put(state, count);
    for (std::int32_t i = at; i < old.size(); ++i) put(old.get(i), 1);
    const auto place = chunks_.begin() + static_cast<std::ptrdiff_t>(from);
    chunks_.insert(chunks_.erase(place), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    recount();
}

void state_array::erase(std::int32_t index, std::int32_t count) {
    count = std::min(count, size_ - index);
    if (index < 0 || count <= 0) return;
    const std::size_t first = chunk_of(index);
    std::int32_t at = index - starts_[first];
    // Only the first chunk is cut from the middle; later ones lose states from their front.
    // starts_ is out of date from here until recount, so the loop goes by chunk sizes alone.
    for (std::size_t c = first; count > 0; ++c, at = 0) {
        const std::int32_t k = std::min(count, chunks_[c].size() - at);
        chunks_[c].erase(at, k);
        count -= k;
    }
    std::erase_if(chunks_, [](const chunk& c) { return c.size() == 0; });
    // `first` may now be the chunk that followed an emptied one. It is settled before its left
    // neighbour, so that joining the two on its right can't shift the index still to be used.
    if (first < chunks_.size()) settle(first);
    if (first > 0 && first - 1 < chunks_.size()) settle(first - 1);
    recount();
}

void state_array::settle(std::size_t c) {
    // A chunk left small by erasing goes into its next neighbour when both
    // fit one chunk, so that erasing in many places leaves no crowd of tiny
    // chunks behind.
    if (c + 1 >= chunks_.size() || chunks_[c].size() + chunks_[c + 1].size() > chunk_lines) return;
    // Joins only when one of the two is under 1024 states: 1000 and 3000 become one chunk, 1200
    // and 1200 stay apart, which spares copying for chunks of fair size.
    if (chunks_[c].size() >= chunk_lines / 4 && chunks_[c + 1].size() >= chunk_lines / 4) return;
    chunk& into = chunks_[c];
    const chunk& next = chunks_[c + 1];
    for (std::int32_t i = 0; i < next.size(); ++i) into.insert(into.size(), 1, next.get(i));
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c) + 1);
}

void state_array::truncate(std::int32_t size) {
    if (size < size_) erase(size, size_ - size);
}

void state_array::clear() {
    chunks_.clear();
    starts_.clear();
    size_ = 0;
}

void state_array::recount() {
    starts_.resize(chunks_.size());
    std::int32_t at = 0;
    for (std::size_t c = 0; c < chunks_.size(); ++c) {
        starts_[c] = at;
        at += chunks_[c].size();
    }
    size_ = at;
}

std::size_t state_array::memory_bytes() const {
    std::size_t bytes = chunks_.capacity() * sizeof(chunk) + starts_.capacity() * sizeof(std::int32_t);
    for (const chunk& c : chunks_) bytes += c.memory_bytes();
    return bytes;
}

}  // namespace mivo
