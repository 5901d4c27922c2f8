// The line scanner on processors with AVX2 (chosen at run time, see
// line_matcher's constructor): blocks of thirty-two bytes, two of them a
// step, so that a long stretch of text (a chunk of lines read from a file)
// goes at about the speed memory delivers it.
#include "text/search_scan.h"

#ifdef MIVO_SCAN_AVX2
#include <immintrin.h>

#include <bit>

namespace mivo {

namespace {

#define MIVO_AVX2 __attribute__((target("avx2,bmi")))

struct wide_probe {
    __m256i first_or, first_is, second_or, second_is;

    MIVO_AVX2 wide_probe(std::uint8_t f_or, std::uint8_t f_is, std::uint8_t s_or, std::uint8_t s_is)
        : first_or(_mm256_set1_epi8(static_cast<char>(f_or))),
          first_is(_mm256_set1_epi8(static_cast<char>(f_is))),
          second_or(_mm256_set1_epi8(static_cast<char>(s_or))),
          second_is(_mm256_set1_epi8(static_cast<char>(s_is))) {}

    // One bit a byte, from base; reads base .. base + 32.
    MIVO_AVX2 std::uint32_t flags(const char* base) const {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + 1));
        const __m256i hit =
            _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(here, first_or), first_is),
                             _mm256_cmpeq_epi8(_mm256_or_si256(next, second_or), second_is));
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
    }
};

}  // namespace

MIVO_AVX2 const char* line_matcher::find_wide_avx2(const char* from, const char* end) const {
    const std::size_t length = body_.size();
    if (static_cast<std::size_t>(end - from) < length) return nullptr;
    const char* last = end - length;
    const wide_probe probe(first_or_, first_is_, second_or_, second_is_);
    // Two blocks a step read sixty-four bytes and the one after them.
    for (; end - from >= 65; from += 64) {
        std::uint64_t flags = probe.flags(from) | std::uint64_t{probe.flags(from + 32)} << 32;
        for (; flags != 0; flags = _blsr_u64(flags)) {
            const char* at = from + _tzcnt_u64(flags);
            if (at > last) return nullptr;
            if (rest_matches(at, length)) return at;
        }
    }
    return find_wide(from, end);
}

}  // namespace mivo

#endif
