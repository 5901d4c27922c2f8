// The line scanner on processors with AVX2 (chosen at run time, see
// line_matcher's constructor): blocks of thirty-two bytes, and a line of up
// to 128 bytes from where its scan starts taken in one go.
//
// In one go means that all four blocks are tested whatever they hold (those
// past the room's end being its last block again) and the first flagged byte
// is picked without a branch. Lines have all sorts of lengths, so a loop
// that stopped at the block holding the NUL would mispredict its end on
// nearly every line; that, not the loads, was the larger part of the cost.
#include "text/search_scan.h"

#ifdef MIVO_SCAN_AVX2

#include <immintrin.h>

#include <algorithm>

#include "text/search_blocks.h"
#include "text/buffer.h"

namespace mivo {

namespace {

#define MIVO_AVX2 __attribute__((target("avx2,bmi")))

struct wide_probe {
    __m256i first_or, first_is, second_or, second_is, zero;

    MIVO_AVX2 wide_probe(std::uint8_t f_or, std::uint8_t f_is, std::uint8_t s_or, std::uint8_t s_is)
        : first_or(_mm256_set1_epi8(static_cast<char>(f_or))),
          first_is(_mm256_set1_epi8(static_cast<char>(f_is))),
          second_or(_mm256_set1_epi8(static_cast<char>(s_or))),
          second_is(_mm256_set1_epi8(static_cast<char>(s_is))),
          zero(_mm256_setzero_si256()) {}

    // One bit a byte, from base; reads base .. base + 32.
    MIVO_AVX2 unsigned flags(const unsigned char* base) const {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + 1));
        const __m256i hit =
            _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(here, first_or), first_is),
                             _mm256_cmpeq_epi8(_mm256_or_si256(next, second_or), second_is));
        const __m256i flagged = _mm256_or_si256(hit, _mm256_cmpeq_epi8(here, zero));
        return static_cast<unsigned>(_mm256_movemask_epi8(flagged));
    }
};

// The first flagged byte in from .. limit, which spans at most blocks * width
// bytes; the room has at least width bytes before limit. Block k stands for
// the bytes from + k * width on; where that would read past the room, the
// room's last width bytes are loaded instead and their flags shifted into
// place, so that the blocks' flags line up as one bitmap of the bytes from
// `from` (two 64-bit halves).
template <int width, int blocks, class block_test>
MIVO_AVX2 const unsigned char* first_flagged(const block_test& probe, const unsigned char* from,
                                             const unsigned char* limit) {
    constexpr int per_half = 64 / width;
    std::uint64_t half[2] = {0, 0};
#pragma GCC unroll 4
    for (int k = 0; k < blocks; ++k) {
        const unsigned char* wanted = from + width * k;
        const unsigned char* base = std::min(wanted, limit - width);
        const std::uint64_t flags = probe.flags(base);
        const std::uint64_t placed = flags >> std::min<std::ptrdiff_t>(wanted - base, 63);
        half[k / per_half] |= placed << (width * (k % per_half));
    }
    // tzcnt gives 64 for none, without the branch std::countr_zero has.
    const std::uint64_t low = _tzcnt_u64(half[0]);
    const std::uint64_t high = _tzcnt_u64(half[1]);
    // Nothing flagged (no NUL before limit, against the rule): the room's
    // last byte, which ends the scan.
    return std::min(from + low + (high & -static_cast<std::uint64_t>(half[0] == 0)), limit);
}

}  // namespace

MIVO_AVX2 scan_stop line_matcher::find_in_lines_avx2(text_line* line, int start, bool up,
                                                     std::int32_t count) const {
    const wide_probe probe(first_or_, first_is_, second_or_, second_is_);
    const block_probe small_probe(first_or_, first_is_, second_or_, second_is_);
    for (std::int32_t moved = 0;; ++moved) {
        const auto* text = reinterpret_cast<const unsigned char*>(line->text);
        const unsigned char* const limit = text + line->capacity;  // the NUL lies before it
        const unsigned char* const from = text + start;
        const std::ptrdiff_t left = limit - from;
        const unsigned char* flagged = nullptr;
        if (line->capacity >= 32 && left <= 4 * 32)
            flagged = first_flagged<32, 4>(probe, from, limit);
        else if (line->capacity >= 16 && left <= 2 * 16)
            flagged = first_flagged<16, 2>(small_probe, from, limit);
        int at;
        if (!flagged)  // a short room, or a long line
            at = find_from(text, from, limit);
        else if (*flagged == 0 || static_cast<std::size_t>(limit - flagged) < length_)
            at = -1;
        else if (rest_matches(flagged))
            at = static_cast<int>(flagged - text);
        else  // the first two characters agreed, the rest did not
            at = find_from(text, flagged + 1, limit);
        text_line* following = up ? line->prev_line : line->next_line;
        if (at >= 0 || !following || moved + 1 >= count) return {line, at, moved};
        line = following;
        start = 0;
    }
}

}  // namespace mivo

#endif
