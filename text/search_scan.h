// Finding a search text in the lines of a buffer, fast enough to walk a
// million lines in about ten milliseconds.
//
// A plain scan would compare the pattern at every position. Instead the
// pattern's first two characters are looked for many bytes at a time, and
// only where both agree is the rest compared:
//
//   text   | t h e   l a s t   l i n e \n \0 ? ? |   the whole room: capacity + 1 bytes
//   first  . . . . . l . . . . l . . . .  .  .     byte k   is the pattern's 1st character
//   second . . . . . a . . . . i . . . .  .  .     byte k+1 is the pattern's 2nd character
//   end    . . . . . . . . . . . . . . .  .  X     byte k   is the NUL
//
// The lowest position flagged in either way decides: a NUL ends the line, a
// candidate is compared in full. The scan reads the line's whole text room
// (capacity + 1 bytes, of which the NUL is at most byte capacity - 1), so
// block loads never leave the line's own memory; bytes after the NUL are
// read but never decide anything.
//
// Case folding (a to z compare equal to A to Z, nothing else folds) costs
// nothing extra: OR-ing 0x20 into a byte maps exactly A..Z and a..z of one
// letter onto the same value, so a folded letter is compared that way and
// every other character exactly.
//
// Blocks are sixteen bytes (SSE2), or thirty-two on processors with AVX2,
// which is looked for at run time (search_scan_avx2.cpp); elsewhere the scan
// goes byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIVO_SCAN_AVX2 1
#endif

namespace mivo {

struct text_line;
struct block_probe;

// Where a scan through several lines stopped.
struct scan_stop {
    text_line* line;     // the line holding the match, or the last line scanned
    int index;           // the match's index in it, or -1
    std::int32_t moved;  // lines moved on from the first one
};

class line_matcher {
public:
    // The matcher refers to pattern (length bytes, none of them NUL): it
    // must outlive the matcher's use. With allow_avx2 false it keeps to
    // sixteen-byte blocks (so that tests can compare the two).
    line_matcher(const char* pattern, std::size_t length, bool fold, bool allow_avx2 = true);

    // An empty pattern never matches.
    bool empty() const { return length_ == 0; }
    // Index of the leftmost match in line at or after start, or -1. start
    // lies within the line's text (at most the index of its NUL).
    int find(const text_line* line, int start) const;
    // Looks in line from start, then in each following line (next_line, or
    // prev_line when up) from its start, count lines in all at most, and
    // stops on the first that holds a match.
    scan_stop find_in_lines(text_line* line, int start, bool up, std::int32_t count) const;

private:
    bool rest_matches(const unsigned char* at) const;
    // For the line whose text starts at text, the bytes that can hold text
    // ending at limit (the NUL lies before it): the index of the first match
    // at from or after, or -1.
    int find_from(const unsigned char* text, const unsigned char* from,
                  const unsigned char* limit) const;
    int find_narrow(const unsigned char* text, const unsigned char* from,
                    const unsigned char* limit) const;
    int find_wide(const block_probe& probe, const unsigned char* text, const unsigned char* from,
                  const unsigned char* limit) const;
    scan_stop find_in_lines_avx2(text_line* line, int start, bool up, std::int32_t count) const;

    const unsigned char* pattern_;
    std::size_t length_;
    bool fold_;
    bool avx2_ = false;
    // A byte b is the pattern's first (second) character when
    // (b | first_or) == first_is; for a one-character pattern every byte
    // passes the second test.
    std::uint8_t first_or_, first_is_, second_or_, second_is_;
};

}  // namespace mivo
