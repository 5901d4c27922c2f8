// Where line nodes and their text rooms live. A file of a million lines would
// otherwise cost two heap blocks per line, each with the heap's own header and
// rounding; here they are carved out of a few large slabs instead:
//
//   nodes   node slabs:  [text_line|text_line|text_line|...      ]
//   rooms   room slabs:  [room 9|room 17|room 9|room 65|...      ]
//           rooms of every size side by side, capacity + 1 bytes each,
//           packed without padding (a text room needs no alignment)
//   free    a given-back node waits on the node chain (through next_line),
//           a given-back room on the chain of its capacity (through its
//           first bytes), for the next line of that size
//   larger  rooms above pooled_capacity come from the heap one by one,
//           each behind the two links of the pool's list of them
//
// Slabs grow from 64 KiB to 2 MiB as a buffer grows, so a small file costs
// little and a large one few system calls. They are plain pages: huge pages
// would save page faults, but where the kernel has to compact memory to find
// them a load can wait a second for it, and a slab's pages that are never
// touched cost nothing. Slabs are kept until the pool is destroyed with its
// editor. A pool may take over another's slabs (a file read on several
// threads, each filling a pool of its own); the unused ends of the newest
// ones are carved before a new slab is mapped. The memory budget is not this
// class's business: new_line and friends count every line the same whichever
// way it is stored. Under AddressSanitizer free nodes and rooms are poisoned,
// so a use after free_line is caught.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mivo {

struct text_line;

class line_pool {
public:
    line_pool() = default;
    ~line_pool();
    line_pool(const line_pool&) = delete;
    line_pool& operator=(const line_pool&) = delete;

    // A node with default fields; null when memory is exhausted.
    text_line* take_node();
    void give_node(text_line* node);

    // A text room of capacity + 1 bytes; null when memory is exhausted.
    char* take_room(std::uint16_t capacity);
    void give_room(char* room, std::uint16_t capacity);

    // About how many bytes of nodes and of rooms are coming: slabs that large
    // are mapped at once, so that a pool then filled on a thread of its own
    // seldom maps memory (mapping holds up the page faults of every thread).
    void expect(std::size_t node_bytes, std::size_t room_bytes);

    // Takes over everything other holds, which is left empty.
    bool adopt(line_pool& other);

    // Every line's memory goes back with the pool: lines need not be given
    // back one by one first (an editor that ends drops millions at once).
    void close() { closing_ = true; }
    bool closing() const { return closing_; }

    // Bytes the pool holds from the system (slabs and large rooms).
    std::size_t heap_bytes() const { return heap_bytes_; }

    static constexpr std::uint16_t pooled_capacity = 1024;

private:
    struct region {
        char* next;
        char* end;
    };
    struct arena {
        char* next = nullptr;  // untouched part of the newest slab
        char* end = nullptr;
        std::size_t slab_bytes = 0;  // size of the next slab
        char* populated = nullptr;   // the newest slab's pages are in memory up to here
        std::vector<region> spare;   // untouched ends of adopted slabs
    };
    struct large_room {
        large_room* prev;
        large_room* next;
    };
    struct slab {
        char* bytes;
        std::size_t size;
        bool mapped;
    };

    char* carve(arena& from, std::size_t bytes);
    bool add_slab(arena& to, std::size_t at_least);
    void give_back_pages();
    static void populate(arena& from, std::size_t bytes);
    static void adopt_arena(arena& to, arena& from);  // spare vectors reserved

    arena nodes_, rooms_;
    std::vector<slab> slabs_;
    text_line* free_nodes_ = nullptr;
    std::array<char*, pooled_capacity / 8 + 1> free_rooms_{};
    large_room* large_rooms_ = nullptr;
    std::size_t heap_bytes_ = 0;
    bool closing_ = false;
};

}  // namespace mivo
