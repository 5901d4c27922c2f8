// The bytes of lines as a file holds them (each line's bytes and its end),
// in as few spans as their storage allows: lines read from a file and never
// changed lie back to back in their block with their ends, so a save or a
// checksum takes a whole chunk of them at once.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/line_table.h"

namespace mivo {

// Hands put(std::string_view) the bytes of lines first .. first + count - 1
// (counted from 0) in order; stops, returning false, when put does.
template <class Sink>
bool for_each_span(const line_table& lines, std::int32_t first, std::int32_t count, Sink&& put) {
    if (count <= 0 || first >= lines.size()) return true;
    line_table::spot at = lines.locate(first);
    const auto& chunks = lines.chunks();
    for (std::int32_t left = count; left > 0 && at.chunk < chunks.size(); ++at.chunk, at.at = 0) {
        const line_chunk& c = chunks[at.chunk];
        const std::size_t stop = std::min(c.entries.size(), at.at + static_cast<std::size_t>(left));
        if (c.contiguous) {
            const line_entry& from = c.entries[at.at];
            const line_entry& to = c.entries[stop - 1];
            const std::size_t end = to.offset() + to.loaded_length() + end_bytes(to.loaded_end()).size();
            if (!put(std::string_view(c.block->data() + from.offset(), end - from.offset()))) return false;
        } else {
            for (std::size_t k = at.at; k < stop; ++k) {
                if (!put(line_table::text_of(c, c.entries[k]))) return false;
                const std::string_view end = end_bytes(line_table::end_of(c.entries[k]));
                if (!end.empty() && !put(end)) return false;
            }
        }
        left -= static_cast<std::int32_t>(stop - at.at);
    }
    return true;
}

}  // namespace mivo
