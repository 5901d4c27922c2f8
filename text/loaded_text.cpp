/*
 * Cuts a block's bytes into line entries by looking for line feeds, charges the entries to the
 * budget and turns them into a run of the store. Chunks, count, cost and flags gather in one
 * scanned_lines, which may pass through several scans before it is charged. Adopting takes nothing
 * from the budget itself, so the charge has to come first.
 */
#include "text/loaded_text.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/memory_budget.h"
#include "text/change.h"
#include "text/store_access.h"

namespace mivo {

namespace {

// Entries go straight into the open chunk's storage, sized for a whole
// chunk when it is opened and cut to what it holds when it is full or the
// scan ends: a few instructions a line.
class chunk_filler {
public:
    chunk_filler(scanned_lines& into, const block_ref& block) : into_(into), block_(block) {
        if (!into.chunks.empty() && into.chunks.back().block == block) {
            // Go on filling the chunk the last scan of this block left open.
            open_ = &into.chunks.back();
            // Between scans the vector's size is the fill count, so it is read before the resize
            // to a whole chunk hides it.
            used_ = open_->entries.size();
            open_->entries.resize(line_table::max_chunk);
        }
    }
    // Cutting the chunk here covers every return of scan_lines, so no unfilled entries stay
    // behind.
    ~chunk_filler() { close(); }

    void add(std::size_t offset, std::size_t length, line_end end) {
        if (!open_ || used_ == line_table::max_chunk) {
            close();
            into_.chunks.push_back({block_, {}, true});
            // Taken after the push, which may move the chunks and leave an older pointer dangling.
            open_ = &into_.chunks.back();
            open_->entries.resize(line_table::max_chunk);
            used_ = 0;
        }
        open_->entries[used_++] =
            line_entry::loaded(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length), end);
        ++into_.count;
        into_.cost += line_cost(loaded_capacity(length));
    }

private:
    void close() {
        if (!open_) return;
        open_->entries.resize(used_);
        if (used_ == 0) into_.chunks.pop_back();
        open_ = nullptr;
    }

    scanned_lines& into_;
    const block_ref& block_;
    line_chunk* open_ = nullptr;
    std::size_t used_ = 0;
};

}  // namespace

std::size_t scan_lines(const block_ref& block, std::size_t from, std::size_t to, bool last, scanned_lines& into,
                       std::int32_t count_cap, std::uint64_t cost_cap) {
    const char* bytes = block->data();
    chunk_filler filler(into, block);
    std::size_t at = from;
    const auto room_left = [&](std::size_t length) {
        if (length > longest_line) {
            into.too_long = true;
            return false;
        }
        // Both caps are held against the totals in `into`, so lines from earlier scans count too.
        // With count_cap 3 and three lines held, the fourth is refused and `at` stays at its
        // start.
        if (into.count >= count_cap || into.cost + line_cost(loaded_capacity(length)) > cost_cap) {
            into.capped = true;
            return false;
        }
        return true;
    };
    // Each line feed ends the line that began at `at`.
    const auto take = [&](std::size_t lf) {
        // The test against `at` keeps the look back inside this line. For "a\r\n" from 0 the feed
        // is at 2, the length is 1 and the next line begins at 3.
        const bool crlf = lf > at && bytes[lf - 1] == '\r';
        const std::size_t length = lf - at - (crlf ? 1 : 0);
        if (!room_left(length)) return false;
        into.saw_crlf = into.saw_crlf || crlf;
        filler.add(at, length, crlf ? line_end::crlf : line_end::lf);
        at = lf + 1;
        return true;
    };
    std::size_t look = from;
#if defined(__SSE2__)
    // Sixty-four bytes at a time: a bit for every line feed among them.
    const __m128i lf = _mm_set1_epi8('\n');
    for (; look + 64 <= to; look += 64) {
        std::uint64_t feeds = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + look + 16 * k));
            // Bit i of `feeds` stands for byte look + i: a feed at byte 20 is bit 4 of the second
            // load, shifted by 16.
            feeds |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))} << (16 * k);
        }
        // Clearing the lowest set bit each time takes the feeds in ascending order, which `take`
        // relies on.
        for (; feeds != 0; feeds &= feeds - 1)
            if (!take(look + static_cast<std::size_t>(std::countr_zero(feeds)))) return at;
    }
#endif
    // The bytes too few for a full step, or all of them without SSE2. `look` may be past `at` when
    // a line began earlier, as the bytes between hold no feed.
    while (look < to) {
        const void* found = std::memchr(bytes + look, '\n', to - look);
        if (!found) break;
        if (!take(static_cast<std::size_t>(static_cast<const char*>(found) - bytes))) return at;
        look = at;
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
                // A chunk whose first entry is refused goes too, so none is left empty: a refusal
                // at entry 0 of chunk 2 keeps chunks 0 and 1, at entry 5 also five entries of
                // chunk 2.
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
