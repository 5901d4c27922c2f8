#include "editor/editor.h"

#include <utility>

#include "text/buffer.h"

namespace mivo {

budget_block::budget_block(memory_budget& budget, std::size_t bytes) {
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

bool macro_register::take(memory_budget& budget) {
    if (keys_) return true;
    budget_block held(budget, macro_reg_size);
    if (!held.held()) return false;
    keys_ = std::make_unique<std::uint8_t[]>(macro_reg_size);
    held_ = std::move(held);
    return true;
}

void macro_register::release() {
    keys_.reset();
    held_.release();
}

bool display_size_changed(const editor& ed) {
    const int rows = ed.pc.display_rows();
    return rows >= min_rows && rows != ed.geometry.rows;
}

editor::editor(machine& machine_)
    : video_attributes(attributes_for_mode(3)), pc(machine_), budget(machine_.memory_available()) {}

editor::~editor() {
    playback_step.reset();
    for (edit_window& w : windows) w.view.leave();
    store.pool.close();  // the pool takes every line with it, registers' too
    for (text_line*& head : text_reg) head = nullptr;
}

}  // namespace mivo
