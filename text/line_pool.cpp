/*
 * Hands out and takes back rooms by two routes, split at pooled_bytes. A small request pops its
 * class's chain, else is carved from the newest slab, which add_slab replaces when too little is
 * left. A larger one gets its own heap block. give_room picks the route again from the header's
 * `allocated`, so callers must leave that field unchanged.
 */
#include "text/line_pool.h"

#include <cstring>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace mivo {

namespace {

constexpr std::size_t first_slab = 64 * 1024;
constexpr std::size_t largest_slab = 2 * 1024 * 1024;

// Room classes go by text bytes in steps of 8 (class 0 holds none).
std::size_t class_of(std::size_t bytes) { return (bytes + 7u) / 8u; }
// 20 bytes of text fall in class 3, with a stride of 16 + 24 = 40. Even class 0 has its 16 header
// bytes to hold a chain link.
std::size_t stride_of(std::size_t room_class) { return sizeof(line_room) + room_class * 8; }

}  // namespace

line_pool::~line_pool() {
    while (large_room* large = large_rooms_) {
        large_rooms_ = large->next;
        ::operator delete(large);
    }
    for (const slab& s : slabs_) {
        ASAN_UNPOISON_MEMORY_REGION(s.bytes, s.size);
        ::operator delete(s.bytes);
    }
}

bool line_pool::add_slab(std::size_t at_least) {
    std::size_t bytes = slab_bytes_ ? slab_bytes_ : first_slab;
    while (bytes < at_least) bytes *= 2;
    char* memory = static_cast<char*>(::operator new(bytes, std::nothrow));
    if (!memory) return false;
    // The slab is recorded before next_ and end_ move, so a failure here leaves the pool as it
    // was.
    try {
        slabs_.push_back({memory, bytes});
    } catch (const std::bad_alloc&) {
        ::operator delete(memory);
        return false;
    }
    heap_bytes_ += bytes;
    ASAN_POISON_MEMORY_REGION(memory, bytes);
    // Whatever was left of the previous slab is not carved any more.
    next_ = memory;
    end_ = memory + bytes;
    if (bytes < largest_slab) slab_bytes_ = bytes * 2;
    return true;
}

char* line_pool::carve(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - next_) < bytes && !add_slab(bytes)) return nullptr;
    char* piece = next_;
    next_ += bytes;
    ASAN_UNPOISON_MEMORY_REGION(piece, bytes);
    return piece;
}

line_room* line_pool::take_room(std::size_t bytes) {
    if (bytes > pooled_bytes) {
        const std::size_t size = sizeof(large_room) + sizeof(line_room) + bytes;
        // `allocated` has 32 bits, so a longer text is refused before `size` is used.
        if (bytes > UINT32_MAX) return nullptr;
        void* block = ::operator new(size, std::nothrow);
        if (!block) return nullptr;
        auto* large = new (block) large_room{nullptr, large_rooms_};
        if (large_rooms_) large_rooms_->prev = large;
        large_rooms_ = large;
        heap_bytes_ += size;
        auto* room = new (large + 1) line_room;
        room->allocated = static_cast<std::uint32_t>(bytes);
        return room;
    }
    const std::size_t k = class_of(bytes);
    line_room* room = free_rooms_[k];
    if (room) {
        ASAN_UNPOISON_MEMORY_REGION(room, stride_of(k));
        // The link lies in the room's first bytes and must be read before the new header
        // overwrites it.
        std::memcpy(&free_rooms_[k], room, sizeof(line_room*));
    } else {
        char* memory = carve(stride_of(k));
        if (!memory) return nullptr;
        room = reinterpret_cast<line_room*>(memory);
    }
    room = new (room) line_room;
    // The rounded size, 24 for a request of 20, leads give_room back to the same class.
    room->allocated = static_cast<std::uint32_t>(k * 8);
    return room;
}

void line_pool::give_room(line_room* room) {
    // Once closing, rooms stay where they are until the destructor frees slabs and large blocks
    // whole.
    if (!room || closing_) return;
    if (room->allocated > pooled_bytes) {
        auto* large = reinterpret_cast<large_room*>(room) - 1;
        (large->prev ? large->prev->next : large_rooms_) = large->next;
        if (large->next) large->next->prev = large->prev;
        heap_bytes_ -= sizeof(large_room) + sizeof(line_room) + room->allocated;
        ::operator delete(large);
        return;
    }
    const std::size_t k = class_of(room->allocated);
    std::memcpy(static_cast<void*>(room), &free_rooms_[k], sizeof(line_room*));
    free_rooms_[k] = room;
    ASAN_POISON_MEMORY_REGION(room, stride_of(k));
}

}  // namespace mivo
