/*
 * Finds a pattern by testing its first two bytes with an OR and a compare, and compares the whole
 * only where both tests pass. The constructor works out the four test bytes once, and the searches
 * change nothing in the matcher. A search through lines tries the starting line with find, then
 * leaves the others to scan_down or scan_up, which hand find_in_entries one chunk at a time. Line
 * numbers count from 1 and places in the line table from 0, so those two convert both ways.
 */
#include "text/search_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/buffer.h"
#include "text/search_blocks.h"

namespace mivo {

namespace {

constexpr unsigned char fold_byte(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c;
}

constexpr bool is_letter(unsigned char c) {
    const unsigned char small = c | 0x20;
    return small >= 'a' && small <= 'z';
}

struct probe {
    std::uint8_t with, is;
};

// With folding, 'l' and 'L' both give {0x20, 0x6C}, as 0x4C | 0x20 is 0x6C. Other bytes must be
// compared exactly: '[' (0x5B) and '{' (0x7B) also differ by only that bit and would become equal.
constexpr probe probe_for(unsigned char c, bool fold) {
    if (fold && is_letter(c)) return {0x20, static_cast<std::uint8_t>(c | 0x20)};
    return {0, c};
}

// Any byte OR-ed with 0xFF is 0xFF, so this test passes everywhere; it fills the place of a byte
// the body lacks.
constexpr probe always = {0xFF, 0xFF};

}  // namespace

line_matcher::line_matcher(std::string_view pattern, bool fold, bool allow_avx2)
    : pattern_(pattern), body_(pattern), fold_(fold) {
    if (!body_.empty() && body_.back() == '\n') {
        body_.remove_suffix(1);
        at_line_end_ = true;
    }
    // Looked for once the last newline is cut off: "ab\n" leaves "ab", which can match, but
    // "a\n\n" leaves "a\n", which cannot.
    impossible_ = body_.find('\n') != std::string_view::npos;
    const auto* bytes = reinterpret_cast<const unsigned char*>(body_.data());
    const probe first = body_.size() >= 1 ? probe_for(bytes[0], fold) : always;
    const probe second = body_.size() >= 2 ? probe_for(bytes[1], fold) : always;
    first_or_ = first.with;
    first_is_ = first.is;
    second_or_ = second.with;
    second_is_ = second.is;
#ifdef MIVO_SCAN_AVX2
    avx2_ = allow_avx2 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
#else
    (void)allow_avx2;
#endif
}

bool line_matcher::rest_matches(const char* at, std::size_t length) const {
    if (!fold_) return std::memcmp(at, body_.data(), length) == 0;
    for (std::size_t i = 0; i < length; ++i)
        if (fold_byte(static_cast<unsigned char>(at[i])) != fold_byte(static_cast<unsigned char>(body_[i])))
            return false;
    return true;
}

// One byte at a time: short stretches, the tail of a long one, and machines
// without SSE2.
const char* line_matcher::find_narrow(const char* from, const char* end) const {
    const std::size_t length = body_.size();
    if (static_cast<std::size_t>(end - from) < length) return nullptr;
    const char* last = end - length;
    for (const char* at = from; at <= last; ++at) {
        const auto a = static_cast<unsigned char>(at[0]);
        if ((a | first_or_) != first_is_) continue;
        // at[1] is read only for a pattern of two bytes or more; with one byte, at may be the last
        // byte before end.
        if (length >= 2 && (static_cast<unsigned char>(at[1]) | second_or_) != second_is_) continue;
        if (rest_matches(at, length)) return at;
    }
    return nullptr;
}

#if defined(__SSE2__)
const char* line_matcher::find_wide(const char* from, const char* end) const {
    const std::size_t length = body_.size();
    if (static_cast<std::size_t>(end - from) < length) return nullptr;
    const char* last = end - length;
    const block_probe probe(first_or_, first_is_, second_or_, second_is_);
    // A block reads its sixteen bytes and the one after them.
    for (; end - from >= 17; from += 16) {
        // Each set bit is a candidate, taken lowest first, so the first that passes is the
        // leftmost match. The step clears the lowest bit: 0110 becomes 0100.
        for (unsigned flags = probe.flags(reinterpret_cast<const unsigned char*>(from)); flags != 0;
             flags &= flags - 1) {
            const char* at = from + std::countr_zero(flags);
            if (at > last) return nullptr;
            if (rest_matches(at, length)) return at;
        }
    }
    // At most sixteen bytes are left: of 40, blocks start at 0 and 16, and the last 8 are searched
    // here.
    return find_narrow(from, end);
}
#else
const char* line_matcher::find_wide(const char* from, const char* end) const { return find_narrow(from, end); }
#endif

const char* line_matcher::find_in(const char* from, const char* end) const {
    if (body_.empty() || from >= end) return nullptr;
#ifdef MIVO_SCAN_AVX2
    if (avx2_) return find_wide_avx2(from, end);
#endif
    return find_wide(from, end);
}

int line_matcher::find(std::string_view line, int start) const {
    if (pattern_.empty() || impossible_ || start < 0 || static_cast<std::size_t>(start) > line.size()) return -1;
    if (at_line_end_) {
        if (line.size() < body_.size()) return -1;
        // Only one place can match at the line's end: "ab\n" in "xxab" gives 2, or -1 when start
        // is 3. A lone newline matches at the line's size.
        const std::size_t at = line.size() - body_.size();
        return at >= static_cast<std::size_t>(start) && rest_matches(line.data() + at, body_.size())
                   ? static_cast<int>(at)
                   : -1;
    }
    const char* hit = find_in(line.data() + start, line.data() + line.size());
    return hit ? static_cast<int>(hit - line.data()) : -1;
}

// Entries from .. to of chunk c: the place of the first that holds a match
// (or with last_line, of the last that does), its first match in index;
// -1 when none does. A contiguous chunk is scanned as one span of its block,
// the lines found from the matches.
std::ptrdiff_t line_matcher::find_in_entries(const line_chunk& c, std::size_t from, std::size_t to, bool last_line,
                                             int& index) const {
    std::ptrdiff_t found = -1;
    // A scan over the whole span knows nothing of line ends until it has a hit, so a pattern tied
    // to the line end goes through find, as do lines that do not lie in one stretch.
    if (!c.contiguous || at_line_end_ || impossible_) {
        for (std::size_t k = from; k <= to; ++k) {
            const std::size_t at = last_line ? to - (k - from) : k;
            if (const int hit = find(line_table::text_of(c, c.entries[at]), 0); hit >= 0) {
                index = hit;
                return static_cast<std::ptrdiff_t>(at);
            }
        }
        return -1;
    }
    const char* block = c.block->data();
    const char* end = block + c.entries[to].offset() + c.entries[to].loaded_length();
    const auto begin = c.entries.begin() + static_cast<std::ptrdiff_t>(from);
    const auto stop = c.entries.begin() + static_cast<std::ptrdiff_t>(to) + 1;
    const char* at = block + c.entries[from].offset();
    while (const char* hit = find_in(at, end)) {
        const auto offset = static_cast<std::uint32_t>(hit - block);
        // The holder is the last entry that starts at or before the hit, so the entries must be in
        // order of offset. With lines at 0, 11 and 22, a hit at 14 gives the line at 11 and index
        // 3. No hit lies before the first entry, so stepping back one stays in range.
        const auto holder = std::upper_bound(begin, stop, offset, [](std::uint32_t o, const line_entry& e) {
                                return o < e.offset();
                            }) - 1;
        // A 5-byte hit at 14 ends at 19, past a 7-byte line at 11, which ends at 18. The search
        // goes on just one byte later, as a real match may overlap this one.
        if (offset + body_.size() > std::uint64_t{holder->offset()} + holder->loaded_length()) {
            at = hit + 1;  // across a line end: not a match
            continue;
        }
        found = holder - c.entries.begin();
        index = static_cast<int>(offset - holder->offset());
        // For the last line the span is still scanned forwards: each line with a match replaces
        // the one before, and skipping the rest of that line keeps index at its first match.
        if (!last_line) break;
        at = block + holder->offset() + holder->loaded_length();  // on to the next line
    }
    return found;
}

// Lines no .. last, a chunk at a time; the line holding the first match, or
// last with index -1.
std::int32_t line_matcher::scan_down(const edit_buffer& b, std::int32_t no, std::int32_t last, int& index) const {
    const line_table& lines = b.lines();
    for (std::int32_t i = no - 1; i <= last - 1;) {
        const line_table::spot s = lines.locate(i);
        const line_chunk& c = lines.chunks()[s.chunk];
        const std::int32_t first_i = lines.first_of(s.chunk);
        const auto last_at = static_cast<std::size_t>(
            std::min<std::int32_t>(last - 1, first_i + static_cast<std::int32_t>(c.entries.size()) - 1) - first_i);
        if (const std::ptrdiff_t at = find_in_entries(c, s.at, last_at, false, index); at >= 0)
            return first_i + static_cast<std::int32_t>(at) + 1;
        i = first_i + static_cast<std::int32_t>(last_at) + 1;
    }
    index = -1;
    return last;
}

// Lines no down to last (last <= no), a chunk at a time; the line nearest no
// holding a match, its first match in index, or last with index -1.
std::int32_t line_matcher::scan_up(const edit_buffer& b, std::int32_t no, std::int32_t last, int& index) const {
    const line_table& lines = b.lines();
    for (std::int32_t i = no - 1; i >= last - 1;) {
        const line_table::spot s = lines.locate(i);
        const line_chunk& c = lines.chunks()[s.chunk];
        const std::int32_t first_i = lines.first_of(s.chunk);
        // Stops at last when it lies in this chunk: with last 120, a chunk starting at 150 is
        // scanned down to place 0, one starting at 100 down to place 19.
        const auto first_at = static_cast<std::size_t>(std::max(last - 1, first_i) - first_i);
        if (const std::ptrdiff_t at = find_in_entries(c, first_at, s.at, true, index); at >= 0)
            return first_i + static_cast<std::int32_t>(at) + 1;
        i = first_i + static_cast<std::int32_t>(first_at) - 1;
    }
    index = -1;
    return last;
}

scan_stop line_matcher::find_in_lines(const edit_buffer& b, std::int32_t no, int start, bool up,
                                      std::int32_t count) const {
    if (pattern_.empty()) return {no, -1};
    const int here = find(b.line(no), start);
    if (here >= 0 || count <= 1) return {no, here};
    if (up) {
        const std::int32_t last = std::max(1, no - count + 1);
        if (last >= no) return {no, -1};
        int index = -1;
        const std::int32_t found = scan_up(b, no - 1, last, index);
        return {found, index};
    }
    const std::int32_t last = std::min(b.line_count(), no + count - 1);
    if (last <= no) return {no, -1};
    int index = -1;
    const std::int32_t found = scan_down(b, no + 1, last, index);
    return {found, index};
}

}  // namespace mivo
