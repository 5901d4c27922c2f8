#include "text/line_pool.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

#include "text/buffer.h"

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
constexpr std::size_t huge_page = 2 * 1024 * 1024;  // also the largest slab

// Room classes go by capacity in steps of 8; a capacity between steps gets
// the next larger class, so every room holds at least capacity + 1 bytes.
std::size_t class_of(std::uint16_t capacity) { return (capacity + 7u) / 8u; }
std::size_t stride_of(std::size_t room_class) { return room_class * 8 + 1; }

// Free rooms are chained through their first bytes, which need not be
// aligned for a pointer.
char* read_link(char* room) {
    ASAN_UNPOISON_MEMORY_REGION(room, sizeof(char*));
    char* next;
    std::memcpy(&next, room, sizeof next);
    return next;
}

void write_link(char* room, char* next, std::size_t stride) {
    ASAN_UNPOISON_MEMORY_REGION(room, sizeof(char*));
    std::memcpy(room, &next, sizeof next);
    ASAN_POISON_MEMORY_REGION(room, stride);
}

// A huge-page-aligned mapping, so that the kernel can back it with huge pages.
char* map_huge(std::size_t bytes) {
    void* raw = mmap(nullptr, bytes + huge_page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(raw);
    char* aligned = reinterpret_cast<char*>(
        (reinterpret_cast<std::uintptr_t>(start) + huge_page - 1) & ~(huge_page - 1));
    if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
    char* end = start + bytes + huge_page;
    if (end > aligned + bytes)
        munmap(aligned + bytes, static_cast<std::size_t>(end - (aligned + bytes)));
#ifdef MADV_HUGEPAGE
    madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
    return aligned;
}

}  // namespace

line_pool::~line_pool() {
    for (const slab& s : slabs_) {
        ASAN_UNPOISON_MEMORY_REGION(s.bytes, s.size);
        if (s.mapped)
            munmap(s.bytes, s.size);
        else
            delete[] s.bytes;
    }
}

bool line_pool::add_slab(arena& to, std::size_t at_least) {
    std::size_t bytes = to.slab_bytes ? to.slab_bytes : first_slab;
    while (bytes < at_least) bytes *= 2;
    const bool mapped = bytes >= huge_page;
    char* memory = mapped ? map_huge(bytes) : new (std::nothrow) char[bytes];
    if (!memory) return false;
    try {
        slabs_.push_back({memory, bytes, mapped});
    } catch (const std::bad_alloc&) {
        if (mapped)
            munmap(memory, bytes);
        else
            delete[] memory;
        return false;
    }
    heap_bytes_ += bytes;
    ASAN_POISON_MEMORY_REGION(memory, bytes);
    to.next = memory;
    to.end = memory + bytes;
    to.slab_bytes = bytes < huge_page ? bytes * 2 : huge_page;
    return true;
}

char* line_pool::carve(arena& from, std::size_t bytes) {
    if (static_cast<std::size_t>(from.end - from.next) < bytes && !add_slab(from, bytes))
        return nullptr;
    char* piece = from.next;
    from.next += bytes;
    ASAN_UNPOISON_MEMORY_REGION(piece, bytes);
    return piece;
}

text_line* line_pool::take_node() {
    text_line* node = free_nodes_;
    if (node) {
        ASAN_UNPOISON_MEMORY_REGION(node, sizeof(text_line));
        free_nodes_ = node->next_line;
        *node = text_line{};
        return node;
    }
    char* memory = carve(nodes_, sizeof(text_line));
    return memory ? new (memory) text_line : nullptr;
}

void line_pool::give_node(text_line* node) {
    node->next_line = free_nodes_;
    free_nodes_ = node;
    ASAN_POISON_MEMORY_REGION(node, sizeof(text_line));
}

char* line_pool::take_room(std::uint16_t capacity) {
    if (capacity > pooled_capacity) {
        char* room = new (std::nothrow) char[capacity + 1u];
        if (room) heap_bytes_ += capacity + 1u;
        return room;
    }
    const std::size_t k = class_of(capacity);
    if (char* room = free_rooms_[k]) {
        free_rooms_[k] = read_link(room);
        ASAN_UNPOISON_MEMORY_REGION(room, stride_of(k));
        return room;
    }
    return carve(rooms_, stride_of(k));
}

void line_pool::give_room(char* room, std::uint16_t capacity) {
    if (!room) return;
    if (capacity > pooled_capacity) {
        delete[] room;
        heap_bytes_ -= capacity + 1u;
        return;
    }
    const std::size_t k = class_of(capacity);
    write_link(room, free_rooms_[k], stride_of(k));
    free_rooms_[k] = room;
}

}  // namespace mivo
