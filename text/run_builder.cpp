/*
 * Collects lines and their ends in one growing block, with an entry for each line, and hands them
 * over as a run. Each line is charged to the budget as it is added; the builder holds that charge
 * until finish passes it on with the run.
 */
#include "text/run_builder.h"

#include <cstring>

#include "text/change.h"
#include "text/store_access.h"

namespace mivo {

run_builder::run_builder(text_store& store) : store_(store) {}

// Gives back the charge of lines never finished; after finish it is zero.
run_builder::~run_builder() { store_.budget.give(cost_); }

bool run_builder::add(std::string_view text, line_end end) {
    const std::string_view ending = end_bytes(end);
    if (text.size() > longest_line) return false;
    const std::size_t need = (block_ ? block_->size() : 0) + text.size() + ending.size();
    // Entries keep their offsets in 32 bits, so the block may not outgrow them.
    if (need > UINT32_MAX) return false;
    const std::size_t cost = line_cost(loaded_capacity(text.size()));
    if (!store_.budget.take(cost)) return false;
    if (!reserve(need)) {
        // The charge came before the memory, so it is undone when the block cannot grow.
        store_.budget.give(cost);
        return false;
    }
    const std::size_t at = block_->size();
    // An empty line's bytes or a missing end may have no address at all.
    if (!text.empty()) std::memcpy(block_->data() + at, text.data(), text.size());
    if (!ending.empty()) std::memcpy(block_->data() + at + text.size(), ending.data(), ending.size());
    block_->set_size(need);
    entries_.push_back(line_entry::loaded(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(text.size()), end));
    cost_ += cost;
    return true;
}

bool run_builder::reserve(std::size_t bytes) {
    if (!block_) {
        block_ = text_block::make(std::max<std::size_t>(bytes, 4096));
        return block_ != nullptr;
    }
    // At least doubling keeps repeated adds from growing the block each time: from a capacity of
    // 4096, a need of 5000 asks for 8192.
    return bytes <= block_->capacity() || block_->grow(std::max(bytes, block_->capacity() * 2));
}

line_run run_builder::finish() {
    line_table table(store_.pool);
    if (block_) {
        block_->shrink_to_size();
        const block_ref shared = block_;
        // The entries are split into chunks of at most max_chunk, all referring to the same block.
        for (std::size_t from = 0; from < entries_.size(); from += line_table::max_chunk) {
            line_chunk chunk{shared, {}, true};
            const std::size_t to = std::min(entries_.size(), from + line_table::max_chunk);
            chunk.entries.assign(entries_.begin() + static_cast<std::ptrdiff_t>(from),
                                 entries_.begin() + static_cast<std::ptrdiff_t>(to));
            table.append_chunk(std::move(chunk));
        }
    }
    block_.reset();
    entries_.clear();
    // The charge now belongs to the run, so the destructor must not give it back.
    cost_ = 0;
    return store_access::make_run(store_, std::move(table));
}

}  // namespace mivo
