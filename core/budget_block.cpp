/*
 * Ties a claim on the memory budget to one owner, so that its bytes are given back once.
 */
#include "core/budget_block.h"

#include <utility>

namespace mivo {

budget_block::budget_block(memory_budget& budget, std::size_t bytes) {
    // A refused claim leaves budget_ null, so release() gives nothing back.
    if (budget.take(bytes)) {
        budget_ = &budget;
        bytes_ = bytes;
    }
}

budget_block::~budget_block() { release(); }

budget_block::budget_block(budget_block&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

budget_block& budget_block::operator=(budget_block&& other) noexcept {
    if (this != &other) {
        // The old claim must go back before budget_ is overwritten, or its bytes stay counted.
        release();
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void budget_block::release() {
    if (budget_) budget_->give(bytes_);
    budget_ = nullptr;
    bytes_ = 0;
}

}  // namespace mivo
