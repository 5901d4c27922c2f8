// Where line nodes and their text rooms live. A file of a million lines would
// otherwise cost two heap blocks per line (and the heap's own header on each);
// here they are carved out of large slabs instead:
//
//   nodes   [slab: text_line x 4096] ... free nodes chained through next_line
//   rooms   one class per capacity step of 8:
//             class k: [slab: room | room | room ...]   rooms of 8k + 1 bytes,
//             packed without padding (a text room needs no alignment);
//             free rooms chained through their first bytes
//   larger  rooms above pooled_capacity come from the heap one by one
//
// Slabs are kept until the pool is destroyed with its editor; a freed room is
// reused by the next room of its class. The memory budget is not this class's
// business: new_line and friends count every line the same whichever way it
// is stored. Under AddressSanitizer free nodes and rooms are poisoned, so a
// use after free_line is still caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mivo {

struct text_line;

class line_pool {
public:
    line_pool();
    ~line_pool();
    line_pool(const line_pool&) = delete;
    line_pool& operator=(const line_pool&) = delete;

    // A node with default fields; null when memory is exhausted.
    text_line* take_node();
    void give_node(text_line* node);

    // A text room of capacity + 1 bytes; null when memory is exhausted.
    char* take_room(std::uint16_t capacity);
    void give_room(char* room, std::uint16_t capacity);

    // Bytes the pool holds from the heap (slabs and large rooms).
    std::size_t heap_bytes() const { return heap_bytes_; }

    static constexpr std::uint16_t pooled_capacity = 1024;

private:
    struct room_class {
        char* free = nullptr;      // chain of given-back rooms
        char* next = nullptr;      // untouched part of the newest slab
        char* end = nullptr;
    };

    char* new_slab(std::size_t bytes);
    bool refill_nodes();

    struct slab {
        char* bytes;
        std::size_t size;
    };
    std::vector<slab> slabs_;
    std::vector<room_class> classes_;
    text_line* free_nodes_ = nullptr;
    std::size_t heap_bytes_ = 0;
};

}  // namespace mivo
