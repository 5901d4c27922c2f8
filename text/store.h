// The line store: the buffers, the memory their lines live in, and the undo
// step being recorded. Everything of the text that is not one buffer's own is
// here, so the primitives (text/change.h), the history (text/history.h) and
// the line storage (text/buffer.h) take the store, never the editor:
//
//   text_store
//     budget ........ every line, buffer record and undo step is charged here
//     pool .......... the slabs line nodes and text rooms are carved from
//     buffer_list --> [edit_buffer] --> [edit_buffer] --> ... (next_buffer)
//     steps ......... which undo step changes go into (undo_group opens one)
//
// The history lends its memory to the budget: while the store lives, the
// oldest undo steps of all its buffers are given back when memory runs short.
#pragma once

#include "platform/memory_budget.h"
#include "text/history.h"
#include "text/line_pool.h"

namespace mivo {

struct edit_buffer;

struct text_store {
    explicit text_store(memory_budget& budget);
    // Destroys every buffer; lines still outside any buffer go with the pool.
    ~text_store();
    text_store(const text_store&) = delete;
    text_store& operator=(const text_store&) = delete;

    memory_budget& budget;
    line_pool pool;
    edit_buffer* buffer_list = nullptr;  // in the order they were put in the list
    undo_steps steps;
    std::uint64_t buffers_made = 0;  // the last buffer's id
    // The process ends with the store (set by the program on its way out):
    // the text's blocks are left to the exit, which gives a gigabyte back in
    // a fraction of the time unmapping them takes.
    bool ends_with_process = false;
};

}  // namespace mivo
