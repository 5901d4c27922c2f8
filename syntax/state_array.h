// The start state of each line of a buffer, about one byte a line, in chunks
// of at most a few thousand lines, so that lines going in or out move one
// chunk's bytes and a 16-million-line file costs some 16 MB:
//
//   chunks_   [ 4096 bytes ][ 1200 bytes ][ 4096 int32s ][ 2048 bytes ] ...
//   starts_     0             4096          5296           9392
//
// A chunk keeps a byte a line while every state in it is under 255 (a
// language's nestings rarely number more); one that gets a larger state keeps
// four bytes a line from then on. Lines are indexed from 0 here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "syntax/highlighter.h"

namespace mivo {

class state_array {
public:
    std::int32_t size() const { return size_; }
    syntax_state get(std::int32_t index) const;
    void set(std::int32_t index, syntax_state state);
    void push_back(syntax_state state);
    // `count` lines of `state` before index (index == size() appends).
    void insert(std::int32_t index, std::int32_t count, syntax_state state);
    // The lines [index, index + count), as far as they exist.
    void erase(std::int32_t index, std::int32_t count);
    void truncate(std::int32_t size);
    void clear();
    // What the states take, chunk records included.
    std::size_t memory_bytes() const;

    static constexpr std::int32_t chunk_lines = 4096;

private:
    class chunk {
    public:
        std::int32_t size() const;
        syntax_state get(std::int32_t at) const;
        void set(std::int32_t at, syntax_state state);
        void insert(std::int32_t at, std::int32_t count, syntax_state state);
        void erase(std::int32_t at, std::int32_t count);
        std::size_t memory_bytes() const;

    private:
        void widen_for(syntax_state state);
        bool wide_ = false;
        std::vector<std::uint8_t> narrow_;
        std::vector<syntax_state> wide_states_;  // instead, once a state is over 254
    };
    // The chunk holding index, and the index within it.
    std::size_t chunk_of(std::int32_t index) const;
    // Makes chunks of at most chunk_lines from the states of chunks
    // [from, to) with `count` of `state` put in at `at` of the first.
    void rechunk(std::size_t from, std::int32_t at, std::int32_t count, syntax_state state);
    // Joins a small chunk with a neighbour; starts_ is rebuilt after.
    void settle(std::size_t c);
    void recount();

    std::vector<chunk> chunks_;
    std::vector<std::int32_t> starts_;  // each chunk's first index
    std::int32_t size_ = 0;
};

}  // namespace mivo
