#include "text/search_scan.h"

#include <bit>
#include <cstring>

#include "text/search_blocks.h"
#include "text/buffer.h"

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

constexpr probe probe_for(unsigned char c, bool fold) {
    if (fold && is_letter(c)) return {0x20, static_cast<std::uint8_t>(c | 0x20)};
    return {0, c};
}

constexpr probe always = {0xFF, 0xFF};

}  // namespace

line_matcher::line_matcher(const char* pattern, std::size_t length, bool fold, bool allow_avx2)
    : pattern_(reinterpret_cast<const unsigned char*>(pattern)), length_(length), fold_(fold) {
    const probe first = length >= 1 ? probe_for(pattern_[0], fold) : always;
    const probe second = length >= 2 ? probe_for(pattern_[1], fold) : always;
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

// The caller has made sure that the pattern's length fits before the end of
// the room. The pattern holds no NUL, so a match never runs past the line's.
bool line_matcher::rest_matches(const unsigned char* at) const {
    if (!fold_) return std::memcmp(at, pattern_, length_) == 0;
    for (std::size_t i = 0; i < length_; ++i)
        if (fold_byte(at[i]) != fold_byte(pattern_[i])) return false;
    return true;
}

// One byte at a time: rooms too small for a block, and machines without SSE2.
int line_matcher::find_narrow(const unsigned char* text, const unsigned char* from,
                              const unsigned char* limit) const {
    for (const unsigned char* at = from; *at != 0; ++at) {
        if ((at[0] | first_or_) != first_is_ || (at[1] | second_or_) != second_is_) continue;
        if (static_cast<std::size_t>(limit - at) < length_) return -1;
        if (rest_matches(at)) return static_cast<int>(at - text);
    }
    return -1;
}

#if defined(__SSE2__)
int line_matcher::find_wide(const block_probe& probe, const unsigned char* text,
                            const unsigned char* from, const unsigned char* limit) const {
    for (;;) {
        // The last block is the room's last sixteen bytes, with the positions
        // already scanned masked off.
        const unsigned char* base = limit - from >= 16 ? from : limit - 16;
        unsigned flags = probe.flags(base) & (~0u << (from - base));
        for (; flags != 0; flags &= flags - 1) {
            const unsigned char* at = base + std::countr_zero(flags);
            // A match further on would have to cross the NUL as well.
            if (*at == 0 || static_cast<std::size_t>(limit - at) < length_) return -1;
            if (rest_matches(at)) return static_cast<int>(at - text);
        }
        from = base + 16;
        if (from >= limit) return -1;  // not reached: the NUL lies before limit
    }
}
#endif

int line_matcher::find_from(const unsigned char* text, const unsigned char* from,
                            const unsigned char* limit) const {
#if defined(__SSE2__)
    if (limit - text >= 16)
        return find_wide(block_probe(first_or_, first_is_, second_or_, second_is_), text, from, limit);
#endif
    return find_narrow(text, from, limit);
}

scan_stop line_matcher::find_in_lines(text_line* line, int start, bool up, std::int32_t count) const {
    if (length_ == 0) return {line, -1, 0};
#ifdef MIVO_SCAN_AVX2
    if (avx2_) return find_in_lines_avx2(line, start, up, count);
#endif
    for (std::int32_t moved = 0;; ++moved) {
        const auto* text = reinterpret_cast<const unsigned char*>(line->text);
        const int at = find_from(text, text + start, text + line->capacity);
        text_line* following = up ? line->prev_line : line->next_line;
        if (at >= 0 || !following || moved + 1 >= count) return {line, at, moved};
        line = following;
        start = 0;
    }
}

int line_matcher::find(const text_line* line, int start) const {
    return find_in_lines(const_cast<text_line*>(line), start, false, 1).index;
}

}  // namespace mivo
