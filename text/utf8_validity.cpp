#include "text/utf8_validity.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MIVO_UTF8_SSSE3 1
#define MIVO_SSSE3 __attribute__((target("ssse3")))
#endif

namespace mivo {

namespace {

// ---- a sequence at a time ----------------------------------------------------

// The length of the sequence a byte starts; 0 for a byte that starts none
// (a continuation byte, C0, C1, F5 to FF).
int sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The ranges of the Unicode standard's table of well-formed sequences: the
// second byte rules out overlong forms, surrogates and codes past U+10FFFF.
bool well_formed(const unsigned char* s, int length) {
    const unsigned char lead = s[0], second = s[1];
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (second < low || second > high) return false;
    for (int i = 2; i < length; ++i)
        if (!continuation(s[i])) return false;
    return true;
}

const unsigned char* past_ascii(const unsigned char* p, const unsigned char* end) {
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull) break;
        p += 8;
    }
    while (p < end && *p < 0x80) ++p;
    return p;
}

// ---- sixteen at a time -----------------------------------------------------

#ifdef MIVO_UTF8_SSSE3

// What each pair of neighbouring bytes may be wrong by, one bit a fault; a
// pair is wrong when its first byte's high and low nibble and its second
// byte's high nibble all allow one fault.
constexpr unsigned char too_short = 1 << 0;   // a lead without its continuation
constexpr unsigned char too_long = 1 << 1;    // a continuation after ASCII
constexpr unsigned char overlong_3 = 1 << 2;  // E0 80..9F
constexpr unsigned char too_large = 1 << 3;   // F4 90..BF, F5..
constexpr unsigned char surrogate = 1 << 4;   // ED A0..BF
constexpr unsigned char overlong_2 = 1 << 5;  // C0, C1
constexpr unsigned char too_large_1000 = 1 << 6;  // F5.. 80..8F
constexpr unsigned char overlong_4 = 1 << 6;      // F0 80..8F
constexpr unsigned char two_conts = 1 << 7;   // a continuation after a continuation
constexpr unsigned char carry = too_short | too_long | two_conts;

MIVO_SSSE3 __m128i table(unsigned char a0, unsigned char a1, unsigned char a2, unsigned char a3,
                         unsigned char a4, unsigned char a5, unsigned char a6, unsigned char a7,
                         unsigned char a8, unsigned char a9, unsigned char a10, unsigned char a11,
                         unsigned char a12, unsigned char a13, unsigned char a14, unsigned char a15) {
    return _mm_setr_epi8(static_cast<char>(a0), static_cast<char>(a1), static_cast<char>(a2),
                         static_cast<char>(a3), static_cast<char>(a4), static_cast<char>(a5),
                         static_cast<char>(a6), static_cast<char>(a7), static_cast<char>(a8),
                         static_cast<char>(a9), static_cast<char>(a10), static_cast<char>(a11),
                         static_cast<char>(a12), static_cast<char>(a13), static_cast<char>(a14),
                         static_cast<char>(a15));
}

struct block_check {
    __m128i first_high, first_low, second_high, nibble, third_from, fourth_from, high_bit,
        unfinished_above;

    MIVO_SSSE3 block_check()
        : first_high(table(too_long, too_long, too_long, too_long, too_long, too_long, too_long,
                           too_long, two_conts, two_conts, two_conts, two_conts,
                           too_short | overlong_2, too_short, too_short | overlong_3 | surrogate,
                           too_short | too_large | too_large_1000 | overlong_4)),
          first_low(table(carry | overlong_3 | overlong_2 | overlong_4, carry | overlong_2, carry,
                          carry, carry | too_large, carry | too_large | too_large_1000,
                          carry | too_large | too_large_1000, carry | too_large | too_large_1000,
                          carry | too_large | too_large_1000, carry | too_large | too_large_1000,
                          carry | too_large | too_large_1000, carry | too_large | too_large_1000,
                          carry | too_large | too_large_1000,
                          carry | too_large | too_large_1000 | surrogate,
                          carry | too_large | too_large_1000, carry | too_large | too_large_1000)),
          second_high(table(too_short, too_short, too_short, too_short, too_short, too_short,
                            too_short, too_short,
                            too_long | overlong_2 | two_conts | overlong_3 | too_large_1000 | overlong_4,
                            too_long | overlong_2 | two_conts | overlong_3 | too_large,
                            too_long | overlong_2 | two_conts | surrogate | too_large,
                            too_long | overlong_2 | two_conts | surrogate | too_large, too_short,
                            too_short, too_short, too_short)),
          nibble(_mm_set1_epi8(0x0F)),
          third_from(_mm_set1_epi8(static_cast<char>(0xE0 - 0x80))),
          fourth_from(_mm_set1_epi8(static_cast<char>(0xF0 - 0x80))),
          high_bit(_mm_set1_epi8(static_cast<char>(0x80))),
          unfinished_above(table(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xEF, 0xDF, 0xBF)) {}

    MIVO_SSSE3 __m128i high_nibbles(__m128i v) const { return _mm_and_si128(_mm_srli_epi16(v, 4), nibble); }

    // The faults of the block (zero when none), given the block before it.
    MIVO_SSSE3 __m128i faults(__m128i block, __m128i before) const {
        const __m128i prev1 = _mm_alignr_epi8(block, before, 15);
        const __m128i pairs =
            _mm_and_si128(_mm_and_si128(_mm_shuffle_epi8(first_high, high_nibbles(prev1)),
                                        _mm_shuffle_epi8(first_low, _mm_and_si128(prev1, nibble))),
                          _mm_shuffle_epi8(second_high, high_nibbles(block)));
        // Third and fourth bytes of a sequence must be continuations, and
        // only they may follow a continuation.
        const __m128i third = _mm_subs_epu8(_mm_alignr_epi8(block, before, 14), third_from);
        const __m128i fourth = _mm_subs_epu8(_mm_alignr_epi8(block, before, 13), fourth_from);
        const __m128i must_continue = _mm_and_si128(_mm_or_si128(third, fourth), high_bit);
        return _mm_xor_si128(must_continue, pairs);
    }

    // Whether the block ends inside a sequence.
    MIVO_SSSE3 bool unfinished(__m128i block) const {
        const __m128i over = _mm_subs_epu8(block, unfinished_above);
        return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) != 0xFFFF;
    }
};

MIVO_SSSE3 bool any(__m128i v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0xFFFF;
}

// Checks the blocks of sixteen bytes from p on; returns false at the first
// fault. `last` and `unfinished` carry from one call to the next.
MIVO_SSSE3 bool check_blocks(const unsigned char* p, std::size_t blocks, unsigned char* last,
                             bool& unfinished) {
    static const block_check check;
    __m128i before = _mm_load_si128(reinterpret_cast<const __m128i*>(last));
    __m128i errors = _mm_setzero_si128();
    bool ok = true;
    for (std::size_t i = 0; i < blocks; ++i, p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(block) == 0) {
            ok = ok && !unfinished;  // an unfinished sequence meets ASCII
            unfinished = false;
        } else {
            errors = _mm_or_si128(errors, check.faults(block, before));
            unfinished = check.unfinished(block);
        }
        before = block;
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(last), before);
    return ok && !any(errors);
}

bool has_ssse3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

#endif

}  // namespace

utf8_validity::utf8_validity() : utf8_validity(true) {}

utf8_validity::utf8_validity(bool sixteen_at_a_time)
#ifdef MIVO_UTF8_SSSE3
    : sixteen_at_a_time_(sixteen_at_a_time && has_ssse3())
#else
    : sixteen_at_a_time_((static_cast<void>(sixteen_at_a_time), false))
#endif
{
}

// Completes the sequence the last block cut; false while it is still short.
bool utf8_validity::finish_held(const unsigned char*& p, const unsigned char* end) {
    const int length = sequence_length(held_bytes_[0]);
    while (held_ < length && p < end) held_bytes_[held_++] = *p++;
    if (held_ < length) return false;
    broken_ = !well_formed(held_bytes_, length);
    held_ = 0;
    return true;
}

void utf8_validity::feed_sequences(const unsigned char* p, const unsigned char* end) {
    if (broken_ || (held_ > 0 && !finish_held(p, end)) || broken_) return;
    while ((p = past_ascii(p, end)) < end) {
        const int n = sequence_length(*p);
        if (n == 0) {
            broken_ = true;
            return;
        }
        if (end - p < n) {
            held_ = static_cast<int>(end - p);
            std::memcpy(held_bytes_, p, static_cast<std::size_t>(held_));
            return;
        }
        if (!well_formed(p, n)) {
            broken_ = true;
            return;
        }
        p += n;
    }
}

void utf8_validity::feed_blocks(const unsigned char* p, const unsigned char* end) {
#ifdef MIVO_UTF8_SSSE3
    if (pending_ > 0) {
        const int take = static_cast<int>(std::min<std::ptrdiff_t>(16 - pending_, end - p));
        std::memcpy(pending_bytes_ + pending_, p, static_cast<std::size_t>(take));
        pending_ += take;
        p += take;
        if (pending_ < 16) return;
        broken_ = !check_blocks(pending_bytes_, 1, last_, last_unfinished_) || broken_;
        pending_ = 0;
    }
    const auto blocks = static_cast<std::size_t>(end - p) / 16;
    broken_ = !check_blocks(p, blocks, last_, last_unfinished_) || broken_;
    p += blocks * 16;
    pending_ = static_cast<int>(end - p);
    std::memcpy(pending_bytes_, p, static_cast<std::size_t>(pending_));
#else
    (void)p, (void)end;
#endif
}

void utf8_validity::feed(const char* data, std::size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    if (broken_) return;
    if (sixteen_at_a_time_)
        feed_blocks(p, p + length);
    else
        feed_sequences(p, p + length);
}

bool utf8_validity::valid() const {
    if (broken_) return false;
#ifdef MIVO_UTF8_SSSE3
    if (sixteen_at_a_time_) {
        // The bytes not yet sixteen, followed by NULs: a sequence they leave
        // unfinished meets ASCII.
        alignas(16) unsigned char last[16];
        unsigned char tail[16] = {};
        std::memcpy(last, last_, sizeof last);
        std::memcpy(tail, pending_bytes_, static_cast<std::size_t>(pending_));
        bool unfinished = last_unfinished_;
        return check_blocks(tail, 1, last, unfinished) && !unfinished;
    }
#endif
    return held_ == 0;
}

}  // namespace mivo
