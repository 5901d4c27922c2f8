// A block taken from the memory budget for as long as it lives: the 512-byte
// save reserve, the frames' save area, a keyboard-macro register, the help
// text while it is shown. Moving it moves the claim; destroying it gives the
// bytes back.
#pragma once

#include <cstddef>

#include "platform/memory_budget.h"

namespace mivo {

class budget_block {
public:
    budget_block() = default;
    // Holds nothing (held() is false) when the budget has no room for bytes.
    budget_block(memory_budget& budget, std::size_t bytes);
    ~budget_block();
    budget_block(const budget_block&) = delete;
    budget_block& operator=(const budget_block&) = delete;
    budget_block(budget_block&& other) noexcept;
    budget_block& operator=(budget_block&& other) noexcept;

    bool held() const { return budget_ != nullptr; }
    void release();

private:
    memory_budget* budget_ = nullptr;
    std::size_t bytes_ = 0;
};

}  // namespace mivo
