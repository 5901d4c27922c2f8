// The sixteen-byte block test of the line scanner (search_scan.h): which
// bytes of a block are a candidate (the pattern's first byte, followed by
// its second). Shared by the scanner's files only.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace mivo {

struct block_probe {
    __m128i first_or, first_is, second_or, second_is;

    block_probe(std::uint8_t f_or, std::uint8_t f_is, std::uint8_t s_or, std::uint8_t s_is)
        : first_or(_mm_set1_epi8(static_cast<char>(f_or))),
          first_is(_mm_set1_epi8(static_cast<char>(f_is))),
          second_or(_mm_set1_epi8(static_cast<char>(s_or))),
          second_is(_mm_set1_epi8(static_cast<char>(s_is))) {}

    // One bit a byte, from base; reads base .. base + 16 (the last byte for
    // the second character only).
    unsigned flags(const unsigned char* base) const {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 1));
        const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(here, first_or), first_is),
                                          _mm_cmpeq_epi8(_mm_or_si128(next, second_or), second_is));
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    }
};

}  // namespace mivo

#endif
