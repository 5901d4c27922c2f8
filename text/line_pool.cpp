#include "text/line_pool.h"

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

constexpr std::size_t nodes_per_slab = 4096;
constexpr std::size_t room_slab_bytes = 64 * 1024;
constexpr std::size_t class_count = line_pool::pooled_capacity / 8 + 1;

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

}  // namespace

line_pool::line_pool() : classes_(class_count) {}

line_pool::~line_pool() {
    for (const slab& s : slabs_) {
        ASAN_UNPOISON_MEMORY_REGION(s.bytes, s.size);
        delete[] s.bytes;
    }
}

char* line_pool::new_slab(std::size_t bytes) {
    char* slab = new (std::nothrow) char[bytes];
    if (!slab) return nullptr;
    try {
        slabs_.push_back({slab, bytes});
    } catch (const std::bad_alloc&) {
        delete[] slab;
        return nullptr;
    }
    heap_bytes_ += bytes;
    ASAN_POISON_MEMORY_REGION(slab, bytes);
    return slab;
}

bool line_pool::refill_nodes() {
    char* slab = new_slab(nodes_per_slab * sizeof(text_line));
    if (!slab) return false;
    auto* nodes = reinterpret_cast<text_line*>(slab);
    // Chain the new nodes so that they are handed out in address order.
    for (std::size_t i = nodes_per_slab; i-- > 0;) {
        ASAN_UNPOISON_MEMORY_REGION(&nodes[i], sizeof(text_line));
        text_line* node = new (&nodes[i]) text_line;
        node->next_line = free_nodes_;
        free_nodes_ = node;
        ASAN_POISON_MEMORY_REGION(node, sizeof(text_line));
    }
    return true;
}

text_line* line_pool::take_node() {
    if (!free_nodes_ && !refill_nodes()) return nullptr;
    text_line* node = free_nodes_;
    ASAN_UNPOISON_MEMORY_REGION(node, sizeof(text_line));
    free_nodes_ = node->next_line;
    *node = text_line{};
    return node;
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
    const std::size_t stride = stride_of(k);
    room_class& c = classes_[k];
    char* room = c.free;
    if (room) {
        c.free = read_link(room);
    } else {
        if (static_cast<std::size_t>(c.end - c.next) < stride) {
            const std::size_t bytes = room_slab_bytes - room_slab_bytes % stride;
            char* slab = new_slab(bytes);
            if (!slab) return nullptr;
            c.next = slab;
            c.end = slab + bytes;
        }
        room = c.next;
        c.next += stride;
    }
    ASAN_UNPOISON_MEMORY_REGION(room, stride);
    return room;
}

void line_pool::give_room(char* room, std::uint16_t capacity) {
    if (!room) return;
    if (capacity > pooled_capacity) {
        delete[] room;
        heap_bytes_ -= capacity + 1u;
        return;
    }
    const std::size_t k = class_of(capacity);
    write_link(room, classes_[k].free, stride_of(k));
    classes_[k].free = room;
}

}  // namespace mivo
