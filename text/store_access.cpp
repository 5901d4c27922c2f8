/*
 * Makes, frees and copies lines while keeping the budget in step with the pool. A room is charged
 * by its capacity before the pool is asked for it, and the same cost is given back when the pool
 * fails or the room is freed. Copying charges every line, even one that shares its block.
 */
#include "text/store_access.h"

#include <algorithm>
#include <cstring>

namespace mivo {

line_room* store_access::new_room(text_store& store, std::string_view text, std::size_t capacity, line_end end,
                                  std::size_t allocate_at_least) {
    if (text.size() > line_entry::longest_loaded || capacity > UINT32_MAX) return nullptr;
    if (!store.budget.take(line_cost(capacity))) return nullptr;
    // Small rooms are what the budget counts; a large one keeps some slack,
    // so that typing into a long line does not copy it every few keys.
    std::size_t bytes = std::max({text.size(), allocate_at_least, capacity <= line_pool::pooled_bytes ? capacity : 0});
    // Past the pooled size, a text of 8000 bytes asks for at least 10000.
    if (bytes > line_pool::pooled_bytes) bytes = std::max(bytes, text.size() + text.size() / 4);
    bytes = std::min<std::size_t>(bytes, UINT32_MAX);
    line_room* room = store.pool.take_room(bytes);
    if (!room) {
        store.budget.give(line_cost(capacity));
        return nullptr;
    }
    if (!text.empty()) std::memcpy(room->text(), text.data(), text.size());
    room->length = static_cast<std::uint32_t>(text.size());
    // This is the capacity that was charged, not the bytes allocated; free_room works out the
    // refund from it, so the two must agree.
    room->capacity = static_cast<std::uint32_t>(capacity);
    room->end = end;
    return room;
}

void store_access::free_room(text_store& store, line_room* room) {
    // Once the pool is closing, neither the room nor its cost is given back singly.
    if (!room || store.pool.closing()) return;
    store.budget.give(line_cost(room->capacity));
    store.pool.give_room(room);
}

line_run store_access::make_run(text_store& store, line_table&& lines) {
    line_run run(store);
    run.lines_ = std::move(lines);
    return run;
}

line_run store_access::copy(text_store& store, const line_table& from_table, std::int32_t from, std::int32_t count) {
    line_table copied(store.pool);
    if (count <= 0 || from >= from_table.size()) return make_run(store, std::move(copied));
    line_chunk chunk;
    const auto flush = [&] {
        if (!chunk.entries.empty()) copied.append_chunk(std::move(chunk));
        chunk = {};
    };
    const auto copy_one = [&](const line_chunk& source, const line_entry& e) {
        if (e.is_loaded()) {
            if (!store.budget.take(line_cost(loaded_capacity(e.loaded_length())))) return false;
            // A chunk names a single block, which its loaded entries refer into, so a line from
            // another block must start a new chunk. Lines with their own room need no block and
            // can join any chunk.
            if (chunk.block && chunk.block != source.block) flush();
            chunk.block = source.block;
            chunk.entries.push_back(e);
        } else {
            line_room* room = new_room(store, line_table::text_of(source, e), e.room()->capacity, e.room()->end);
            if (!room) return false;
            chunk.entries.push_back(line_entry::owned(room));
        }
        if (chunk.entries.size() >= line_table::max_chunk) flush();
        return true;
    };
    line_table::spot at = from_table.locate(from);
    const auto& chunks = from_table.chunks();
    for (std::int32_t left = count; left > 0 && at.chunk < chunks.size(); ++at.chunk, at.at = 0) {
        const line_chunk& source = chunks[at.chunk];
        for (; at.at < source.entries.size() && left > 0; ++at.at, --left)
            if (!copy_one(source, source.entries[at.at])) {
                // Ends the outer loop too; the lines copied so far are still flushed and returned.
                left = 0;
                break;
            }
    }
    flush();
    return make_run(store, std::move(copied));
}

}  // namespace mivo
