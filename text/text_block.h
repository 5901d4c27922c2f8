// The large blocks that a file's bytes (or a paste's) are read into. The
// lines that come from them are not copied: each refers into its block until
// it is changed (text/line_table.h). A block is filled once, by the code that
// reads into it, and from then on only read, by every line table that holds
// lines of it (a buffer, a register, the undelete stack), so it is shared and
// lives as long as the last of them.
//
//   block   |first line\nsecond line\r\nthird ...\n|.......unused.......|
//            ^ data()                               ^ size()             ^ capacity()
//
// Blocks of a megabyte and more are mapped memory of their own, so that
// dropping one gives its pages back at once.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace mivo {

class text_block {
public:
    // A block that can take `capacity` bytes; null when memory is exhausted.
    static std::shared_ptr<text_block> make(std::size_t capacity);
    ~text_block();
    text_block(const text_block&) = delete;
    text_block& operator=(const text_block&) = delete;

    char* data() { return bytes_; }
    const char* data() const { return bytes_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // The bytes filled so far.
    void set_size(std::size_t size) { size_ = size; }
    // Room for `capacity` bytes, the filled ones kept (before any line refers
    // into the block); false, and the block as it was, without memory.
    bool grow(std::size_t capacity);
    // The bytes from `from` are about to be written, `length` of them: their
    // pages are brought in with one call, far cheaper than a fault a page, a
    // few megabytes at a time so that no other thread waits long on the
    // address space. Only a hint: pages it leaves out come when written.
    void prepare(std::size_t from, std::size_t length);
    // Gives back the unused end (reading is over).
    void shrink_to_size();
    // The system may take the block's pages back now, before the block goes:
    // unmapping runs on one processor, dropping pages on as many as do it.
    void drop_pages() const;
    // The process is ending: a mapped block's pages are left for its exit to
    // take, all at once, rather than unmapped a block at a time.
    void leave_to_exit() const { unmap_when_gone_ = false; }
    bool mapped() const { return mapped_; }

private:
    text_block() = default;
    static char* allocate(std::size_t capacity, bool& mapped);
    static void release(char* bytes, std::size_t capacity, bool mapped);

    char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false;
    mutable bool unmap_when_gone_ = true;
};

using block_ref = std::shared_ptr<const text_block>;

// Drops the pages of many blocks on several threads at once (an editor that
// ends with a gigabyte of text gives it back in a fraction of the time).
void drop_pages_in_parallel(const std::vector<const text_block*>& blocks);

}  // namespace mivo
