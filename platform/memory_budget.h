// The editor's heap is a budget: every allocation of editor data (line nodes
// and their text rooms, buffer records, registers, pick entries, the help
// text, the frames' save area, the save reserve) is counted against it, and
// an allocation that would exceed it fails as a full PC heap would. The MEM
// figure is what is left.
//
// Memory that is only kept for convenience (the undo history) is lent back on
// demand: a take that does not fit first asks the reclaimer to give some back,
// as often as it can, before it fails.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mivo {

class memory_budget {
public:
    explicit memory_budget(std::uint64_t limit) : limit_(limit) {}

    // Gives back some of what `owner` holds through this budget; false when
    // it holds nothing it may give.
    using reclaimer = bool (*)(void* owner);
    void set_reclaimer(reclaimer reclaim, void* owner) {
        reclaim_ = reclaim;
        owner_ = owner;
    }

    // Counts `bytes` as used; false (and nothing counted) when they do not
    // fit even after the reclaimer gave back all it could.
    bool take(std::size_t bytes) {
        while (bytes > limit_ - used_)
            if (!reclaim_ || reclaiming_ || !reclaim_once()) return false;
        used_ += bytes;
        return true;
    }
    void give(std::size_t bytes) { used_ -= bytes <= used_ ? bytes : used_; }

    std::uint64_t free_bytes() const { return limit_ - used_; }
    std::uint64_t used() const { return used_; }
    std::uint64_t limit() const { return limit_; }

private:
    bool reclaim_once() {
        reclaiming_ = true;
        const bool gave = reclaim_(owner_);
        reclaiming_ = false;
        return gave;
    }

    reclaimer reclaim_ = nullptr;
    void* owner_ = nullptr;
    bool reclaiming_ = false;
    std::uint64_t limit_;
    std::uint64_t used_ = 0;
};

}  // namespace mivo
