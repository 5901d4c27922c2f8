// The editor's heap is a budget: every allocation of editor data (line nodes
// and their text rooms, buffer records, registers, pick entries, the help
// text, the frames' save area, the save reserve) is counted against it, and
// an allocation that would exceed it fails as a full PC heap would. The MEM
// figure is what is left.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mivo {

class memory_budget {
public:
    explicit memory_budget(std::uint64_t limit) : limit_(limit) {}

    // Counts `bytes` as used; false (and nothing counted) when they do not fit.
    bool take(std::size_t bytes) {
        if (bytes > limit_ - used_) return false;
        used_ += bytes;
        return true;
    }
    void give(std::size_t bytes) { used_ -= bytes <= used_ ? bytes : used_; }

    std::uint64_t free_bytes() const { return limit_ - used_; }
    std::uint64_t used() const { return used_; }
    std::uint64_t limit() const { return limit_; }

private:
    std::uint64_t limit_;
    std::uint64_t used_ = 0;
};

}  // namespace mivo
