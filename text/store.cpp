#include "text/store.h"

#include "text/buffer.h"

#include <vector>

namespace mivo {

text_store::text_store(memory_budget& budget_) : budget(budget_) { lend_history_to_budget(*this); }

text_store::~text_store() {
    pool.close();  // the pool takes every line with it
    // The blocks the buffers' lines lie in, each once (a block's lines are
    // in consecutive chunks), dropped before they are unmapped one by one.
    std::vector<const text_block*> blocks;
    for (edit_buffer* b = buffer_list; b; b = b->next())
        for (const line_chunk& c : b->lines().chunks())
            if (c.block && (blocks.empty() || blocks.back() != c.block.get())) blocks.push_back(c.block.get());
    if (ends_with_process)
        for (const text_block* block : blocks) block->leave_to_exit();
    else
        drop_pages_in_parallel(blocks);
    while (buffer_list) {
        edit_buffer* next = buffer_list->next();
        destroy_buffer(*this, buffer_list);
        buffer_list = next;
    }
    budget.set_reclaimer(nullptr, nullptr);
}

}  // namespace mivo
