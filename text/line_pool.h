// Where the rooms of changed lines live. A line read from a file refers into
// the block it was read into (text/text_block.h); once it is changed it gets
// a room of its own, a small header and its bytes:
//
//   room     [length|capacity|allocated|end|text bytes ........]
//            header: 16 bytes        ^ text(): `allocated` bytes
//
// Rooms of up to pooled_bytes of text are carved out of a few large slabs,
// in classes of 8 bytes, and a given-back room waits on its class's chain
// (through its first bytes) for the next line of that size; larger rooms
// come from the heap one by one, behind the two links of the pool's list of
// them, so that closing the pool frees everything at once:
//
//   slabs    [room 16|room 24|room 16|room 72|...      ]
//   free     a chain per class
//   larger   heap rooms on a doubly linked list
//
// Slabs grow from 64 KiB to 2 MiB, so a few changed lines cost little and
// many few system calls. The memory budget is not this class's business
// (text/buffer.h counts a line the same whichever way it is stored). Under
// AddressSanitizer free rooms are poisoned, so a use after giving back is
// caught.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/line_end.h"

namespace mivo {

struct line_room {
    std::uint32_t length = 0;     // bytes of text
    std::uint32_t capacity = 0;   // the room as the memory budget counts it (text/buffer.h)
    std::uint32_t allocated = 0;  // bytes of text it can hold
    line_end end = line_end::lf;
    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
};
static_assert(sizeof(line_room) == 16);

class line_pool {
public:
    line_pool() = default;
    ~line_pool();
    line_pool(const line_pool&) = delete;
    line_pool& operator=(const line_pool&) = delete;

    // A room for at least `bytes` bytes of text (its header's allocated
    // says how many), the other header fields zero; null when memory is
    // exhausted.
    line_room* take_room(std::size_t bytes);
    void give_room(line_room* room);

    // Every room goes back with the pool: rooms need not be given back one
    // by one first (an editor that ends drops millions at once).
    void close() { closing_ = true; }
    bool closing() const { return closing_; }

    // Bytes the pool holds from the system (slabs and large rooms).
    std::size_t heap_bytes() const { return heap_bytes_; }

    static constexpr std::size_t pooled_bytes = 1024;

private:
    struct large_room {
        large_room* prev;
        large_room* next;
    };
    struct slab {
        char* bytes;
        std::size_t size;
    };

    char* carve(std::size_t bytes);
    bool add_slab(std::size_t at_least);

    std::vector<slab> slabs_;
    char* next_ = nullptr;  // the untouched part of the newest slab
    char* end_ = nullptr;
    std::size_t slab_bytes_ = 0;
    std::array<line_room*, pooled_bytes / 8 + 1> free_rooms_{};
    large_room* large_rooms_ = nullptr;
    std::size_t heap_bytes_ = 0;
    bool closing_ = false;
};

}  // namespace mivo
