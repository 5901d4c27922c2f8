#include "text/line_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <thread>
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
constexpr std::size_t largest_slab = 2 * 1024 * 1024;  // unless more is expected
// A mapped slab's pages are brought in this many bytes at a time, a little
// ahead of their use: one call for the lot costs far less than a page fault
// for each page.
constexpr std::size_t populate_bytes = 128 * 1024;
constexpr std::size_t page_bytes = 4096;
constexpr std::size_t drop_in_parallel_from = 256u << 20;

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

char* map_slab(std::size_t bytes) {
    void* raw = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return raw == MAP_FAILED ? nullptr : static_cast<char*>(raw);
}

}  // namespace

line_pool::~line_pool() {
    while (large_room* large = large_rooms_) {
        large_rooms_ = large->next;
        delete[] reinterpret_cast<char*>(large);
    }
    give_back_pages();
    for (const slab& s : slabs_) {
        ASAN_UNPOISON_MEMORY_REGION(s.bytes, s.size);
        if (s.mapped)
            munmap(s.bytes, s.size);
        else
            delete[] s.bytes;
    }
}

// Giving pages back to the system takes the kernel some 0.1 s a gigabyte on
// one processor, and unmapping runs on one; dropping the pages first can run
// on several threads at once.
void line_pool::give_back_pages() {
    std::size_t mapped = 0;
    for (const slab& s : slabs_) mapped += s.mapped ? s.size : 0;
    if (mapped < drop_in_parallel_from) return;
    const unsigned count = std::min(std::thread::hardware_concurrency(), 8u);
    if (count < 2) return;
    std::atomic<std::size_t> next{0};
    auto drop = [this, &next] {
        for (std::size_t i; (i = next.fetch_add(1)) < slabs_.size();)
            if (slabs_[i].mapped) madvise(slabs_[i].bytes, slabs_[i].size, MADV_DONTNEED);
    };
    std::vector<std::thread> threads;
    try {
        for (unsigned i = 1; i < count; ++i) threads.emplace_back(drop);
    } catch (const std::exception&) {
    }
    drop();
    for (std::thread& t : threads) t.join();
}

bool line_pool::add_slab(arena& to, std::size_t at_least) {
    while (!to.spare.empty()) {
        const region r = to.spare.back();
        to.spare.pop_back();
        if (static_cast<std::size_t>(r.end - r.next) >= at_least) {
            to.next = r.next;
            to.end = r.end;
            to.populated = r.end;
            return true;
        }
    }
    std::size_t bytes = to.slab_bytes ? to.slab_bytes : first_slab;
    while (bytes < at_least) bytes *= 2;
    const bool mapped = bytes >= largest_slab;
    char* memory = mapped ? map_slab(bytes) : new (std::nothrow) char[bytes];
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
    to.populated = mapped ? memory : to.end;
    if (bytes < largest_slab) to.slab_bytes = bytes * 2;
    return true;
}

void line_pool::populate(arena& from, std::size_t bytes) {
    char* start = std::max(from.populated, from.next);
    char* upto = start + std::max(bytes, populate_bytes);
    if (upto > from.end || from.end - upto < static_cast<std::ptrdiff_t>(populate_bytes))
        upto = from.end;
    const auto first_page =
        reinterpret_cast<std::uintptr_t>(start) & ~static_cast<std::uintptr_t>(page_bytes - 1);
#ifdef MADV_POPULATE_WRITE
    // Only a hint: pages it leaves out are faulted in when they are written.
    madvise(reinterpret_cast<void*>(first_page),
            static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(upto) - first_page),
            MADV_POPULATE_WRITE);
#else
    (void)first_page;
#endif
    from.populated = upto;
}

void line_pool::expect(std::size_t node_bytes, std::size_t room_bytes) {
    auto slab_for = [](std::size_t bytes) {
        return (bytes + largest_slab - 1) / largest_slab * largest_slab;
    };
    nodes_.slab_bytes = std::max(nodes_.slab_bytes, slab_for(node_bytes));
    rooms_.slab_bytes = std::max(rooms_.slab_bytes, slab_for(room_bytes));
    // Mapped now, while no other thread is faulting pages in.
    add_slab(nodes_, 0);
    add_slab(rooms_, 0);
}

void line_pool::adopt_arena(arena& to, arena& from) {
    for (const region& r : from.spare) to.spare.push_back(r);
    if (from.next != from.end) to.spare.push_back({from.next, from.end});
    from.spare.clear();
    from.next = from.end = nullptr;
}

bool line_pool::adopt(line_pool& other) {
    try {
        slabs_.reserve(slabs_.size() + other.slabs_.size());
        nodes_.spare.reserve(nodes_.spare.size() + other.nodes_.spare.size() + 1);
        rooms_.spare.reserve(rooms_.spare.size() + other.rooms_.spare.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    adopt_arena(nodes_, other.nodes_);
    adopt_arena(rooms_, other.rooms_);
    slabs_.insert(slabs_.end(), other.slabs_.begin(), other.slabs_.end());
    other.slabs_.clear();
    heap_bytes_ += other.heap_bytes_;
    other.heap_bytes_ = 0;
    if (large_room* last = other.large_rooms_) {
        while (last->next) last = last->next;
        last->next = large_rooms_;
        if (large_rooms_) large_rooms_->prev = last;
        large_rooms_ = other.large_rooms_;
        other.large_rooms_ = nullptr;
    }
    while (text_line* node = other.free_nodes_) {
        ASAN_UNPOISON_MEMORY_REGION(node, sizeof(text_line));
        other.free_nodes_ = node->next_line;
        give_node(node);
    }
    for (std::size_t k = 0; k < free_rooms_.size(); ++k) {
        while (char* room = other.free_rooms_[k]) {
            other.free_rooms_[k] = read_link(room);
            write_link(room, free_rooms_[k], stride_of(k));
            free_rooms_[k] = room;
        }
    }
    return true;
}

char* line_pool::carve(arena& from, std::size_t bytes) {
    if (static_cast<std::size_t>(from.end - from.next) < bytes && !add_slab(from, bytes))
        return nullptr;
    if (static_cast<std::size_t>(from.populated - from.next) < bytes) populate(from, bytes);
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
        char* block = new (std::nothrow) char[sizeof(large_room) + capacity + 1u];
        if (!block) return nullptr;
        auto* large = new (block) large_room{nullptr, large_rooms_};
        if (large_rooms_) large_rooms_->prev = large;
        large_rooms_ = large;
        heap_bytes_ += sizeof(large_room) + capacity + 1u;
        return block + sizeof(large_room);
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
        char* block = room - sizeof(large_room);
        auto* large = reinterpret_cast<large_room*>(block);
        (large->prev ? large->prev->next : large_rooms_) = large->next;
        if (large->next) large->next->prev = large->prev;
        delete[] block;
        heap_bytes_ -= sizeof(large_room) + capacity + 1u;
        return;
    }
    const std::size_t k = class_of(capacity);
    write_link(room, free_rooms_[k], stride_of(k));
    free_rooms_[k] = room;
}

}  // namespace mivo
