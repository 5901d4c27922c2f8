#include "text/store.h"

#include "text/buffer.h"

namespace mivo {

text_store::text_store(memory_budget& budget_) : budget(budget_) { lend_history_to_budget(*this); }

text_store::~text_store() {
    pool.close();  // the pool takes every line with it
    while (buffer_list) {
        edit_buffer* next = buffer_list->next();
        destroy_buffer(*this, buffer_list);
        buffer_list = next;
    }
    budget.set_reclaimer(nullptr, nullptr);
}

}  // namespace mivo
