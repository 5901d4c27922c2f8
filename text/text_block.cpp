/*
 * Holds text in heap memory, or in a mapping of its own from a megabyte up. The mapped flag set by
 * allocate decides how a block later grows, shrinks and is released, so it must change together
 * with the pointer and the capacity. Growing or shrinking can move the bytes, so pointers into the
 * block do not survive either.
 */
#include "text/text_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <thread>

namespace mivo {

namespace {

constexpr std::size_t map_from = 1u << 20;
constexpr std::size_t page_bytes = 4096;
constexpr std::size_t drop_in_parallel_from = 256u << 20;

// Rounds up to full pages: 5000 becomes 8192, and 4096 stays.
std::size_t whole_pages(std::size_t bytes) { return (bytes + page_bytes - 1) / page_bytes * page_bytes; }

}  // namespace

char* text_block::allocate(std::size_t capacity, bool& mapped) {
    mapped = capacity >= map_from;
    if (!mapped) return new (std::nothrow) char[capacity ? capacity : 1];
    void* raw = mmap(nullptr, whole_pages(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return raw == MAP_FAILED ? nullptr : static_cast<char*>(raw);
}

void text_block::release(char* bytes, std::size_t capacity, bool mapped) {
    if (!bytes) return;
    if (mapped)
        munmap(bytes, whole_pages(capacity));
    else
        delete[] bytes;
}

std::shared_ptr<text_block> text_block::make(std::size_t capacity) {
    std::shared_ptr<text_block> block(new (std::nothrow) text_block, [](text_block* b) { delete b; });
    if (!block) return nullptr;
    block->bytes_ = allocate(capacity, block->mapped_);
    if (!block->bytes_) return nullptr;
    block->capacity_ = capacity;
    return block;
}

text_block::~text_block() {
    // Only a mapping can be left to the exit; heap bytes are deleted either way.
    if (mapped_ && !unmap_when_gone_) return;
    release(bytes_, capacity_, mapped_);
}

bool text_block::grow(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    if (mapped_) {
        void* moved = mremap(bytes_, whole_pages(capacity_), whole_pages(capacity), MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) return false;
        bytes_ = static_cast<char*>(moved);
        capacity_ = capacity;
        return true;
    }
    bool mapped = false;
    char* bytes = allocate(capacity, mapped);
    if (!bytes) return false;
    // Only the first size_ bytes are kept, so set_size must have counted what was read. Growing
    // from 600 KB to 2 MB also turns a heap block into a mapped one.
    std::memcpy(bytes, bytes_, size_);
    release(bytes_, capacity_, mapped_);
    bytes_ = bytes;
    capacity_ = capacity;
    mapped_ = mapped;
    return true;
}

void text_block::prepare(std::size_t from, std::size_t length) {
#ifdef MADV_POPULATE_WRITE
    if (!mapped_ || length == 0 || from >= capacity_) return;
    // madvise needs a start on a page boundary: 100 bytes from 5000 cover 4096 to 8192.
    const std::size_t first = from / page_bytes * page_bytes;
    const std::size_t end = std::min(whole_pages(from + length), whole_pages(capacity_));
    madvise(bytes_ + first, end - first, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)length;
#endif
}

void text_block::drop_pages() const {
    // The mapping stays but its contents are lost, and reading it again gives zeros, so no line
    // may be read after this.
    if (mapped_) madvise(bytes_, whole_pages(capacity_), MADV_DONTNEED);
}

void drop_pages_in_parallel(const std::vector<const text_block*>& blocks) {
    std::size_t mapped = 0;
    for (const text_block* b : blocks) mapped += b->mapped() ? b->capacity() : 0;
    const unsigned count = std::min(std::thread::hardware_concurrency(), 8u);
    // An unknown processor count is reported as 0 and ends here as well; the pages then go when
    // each block is released.
    if (mapped < drop_in_parallel_from || count < 2) return;
    std::atomic<std::size_t> next{0};
    auto drop = [&] {
        // fetch_add hands each index to one thread only. If a thread cannot be started, those
        // already running and the caller share the work.
        for (std::size_t i; (i = next.fetch_add(1)) < blocks.size();) blocks[i]->drop_pages();
    };
    std::vector<std::thread> threads;
    try {
        for (unsigned i = 1; i < count; ++i) threads.emplace_back(drop);
    } catch (const std::exception&) {
    }
    drop();
    for (std::thread& t : threads) t.join();
}

void text_block::shrink_to_size() {
    if (mapped_) {
        // Keeps at least one page, even for an empty block. The block stays mapped even when it
        // falls below a megabyte.
        const std::size_t keep = whole_pages(size_ ? size_ : 1);
        if (keep < whole_pages(capacity_)) {
            munmap(bytes_ + keep, whole_pages(capacity_) - keep);
            capacity_ = keep;
        }
        return;
    }
    // A small slack is not worth a copy: 80000 bytes in 84000 stay, while 1000 in 4000 are moved.
    if (capacity_ - size_ < 4096 && capacity_ - size_ <= size_ / 8) return;
    bool mapped = false;
    char* bytes = allocate(size_, mapped);
    if (!bytes) return;
    std::memcpy(bytes, bytes_, size_);
    release(bytes_, capacity_, mapped_);
    bytes_ = bytes;
    capacity_ = size_ ? size_ : 1;
    mapped_ = mapped;
}

}  // namespace mivo
