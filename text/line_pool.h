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
//   larger  rooms above pooled_capacity come from the heap one by one
//
// Slabs grow from 64 KiB to 2 MiB as a buffer grows, so a small file costs
// little and a large one few page faults (the large slabs ask for huge
// pages). They are kept until the pool is destroyed with its editor. The
// memory budget is not this class's business: new_line and friends count
// every line the same whichever way it is stored. Under AddressSanitizer
// free nodes and rooms are poisoned, so a use after free_line is caught.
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

    // Bytes the pool holds from the system (slabs and large rooms).
    std::size_t heap_bytes() const { return heap_bytes_; }

    static constexpr std::uint16_t pooled_capacity = 1024;

private:
    struct arena {
        char* next = nullptr;  // untouched part of the newest slab
        char* end = nullptr;
        std::size_t slab_bytes = 0;  // size of the next slab
    };
    struct slab {
        char* bytes;
        std::size_t size;
        bool mapped;
    };

    char* carve(arena& from, std::size_t bytes);
    bool add_slab(arena& to, std::size_t at_least);

    arena nodes_, rooms_;
    std::vector<slab> slabs_;
    text_line* free_nodes_ = nullptr;
    std::array<char*, pooled_capacity / 8 + 1> free_rooms_{};
    std::size_t heap_bytes_ = 0;
};

}  // namespace mivo
