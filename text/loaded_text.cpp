#include "text/loaded_text.h"

#include <cstring>

#include "platform/memory_budget.h"
#include "text/change.h"
#include "text/store_access.h"

namespace mivo {

namespace {

struct chunk_filler {
    scanned_lines& into;
    const block_ref& block;
    line_chunk* open = nullptr;

    void add(std::size_t offset, std::size_t length, line_end end) {
        if (!open || open->entries.size() >= line_table::max_chunk) {
            into.chunks.push_back({block, {}, true});
            open = &into.chunks.back();
            open->entries.reserve(line_table::max_chunk);
        }
        open->entries.push_back(line_entry::loaded(static_cast<std::uint32_t>(offset),
                                                   static_cast<std::uint32_t>(length), end));
        ++into.count;
        into.cost += line_cost(loaded_capacity(length));
    }
};

}  // namespace

std::size_t scan_lines(const block_ref& block, std::size_t from, std::size_t to, bool last, scanned_lines& into,
                       std::int32_t count_cap, std::uint64_t cost_cap) {
    const char* bytes = block->data();
    chunk_filler filler{into, block, into.chunks.empty() || into.chunks.back().block != block ? nullptr
                                                                                                : &into.chunks.back()};
    std::size_t at = from;
    const auto room_left = [&](std::size_t length) {
        if (length > longest_line) {
            into.too_long = true;
            return false;
        }
        if (into.count >= count_cap || into.cost + line_cost(loaded_capacity(length)) > cost_cap) {
            into.capped = true;
            return false;
        }
        return true;
    };
    while (at < to) {
        const void* found = std::memchr(bytes + at, '\n', to - at);
        if (!found) break;
        const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
        const bool crlf = lf > at && bytes[lf - 1] == '\r';
        const std::size_t length = lf - at - (crlf ? 1 : 0);
        if (!room_left(length)) return at;
        into.saw_crlf = into.saw_crlf || crlf;
        filler.add(at, length, crlf ? line_end::crlf : line_end::lf);
        at = lf + 1;
    }
    if (last && at < to) {
        if (!room_left(to - at)) return at;
        filler.add(at, to - at, line_end::none);
        at = to;
    }
    return at;
}

bool charge_scanned(memory_budget& budget, scanned_lines& lines) {
    if (budget.take(lines.cost)) return true;
    std::uint64_t taken = 0;
    std::int32_t kept = 0;
    for (std::size_t k = 0; k < lines.chunks.size(); ++k) {
        std::vector<line_entry>& entries = lines.chunks[k].entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::size_t cost = line_cost(loaded_capacity(entries[i].loaded_length()));
            if (!budget.take(cost)) {
                entries.resize(i);
                lines.chunks.resize(i == 0 ? k : k + 1);
                lines.count = kept;
                lines.cost = taken;
                return false;
            }
            taken += cost;
            ++kept;
        }
    }
    return true;
}

line_run adopt_scanned(text_store& store, scanned_lines&& lines) {
    line_table table(store.pool);
    for (line_chunk& c : lines.chunks) table.append_chunk(std::move(c));
    lines = {};
    return store_access::make_run(store, std::move(table));
}

}  // namespace mivo
