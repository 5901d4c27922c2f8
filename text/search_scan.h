// Finding a search text in the lines of a buffer, fast enough to walk a
// million lines in a few milliseconds.
//
// A plain scan would compare the pattern at every position. Instead the
// pattern's first two bytes are looked for many bytes at a time, and only
// where both agree is the rest compared:
//
//   bytes  | t h e   l a s t   l i n e \n o n e ... |
//   first  . . . . . l . . . . l . . . . . . .        byte k   is the pattern's 1st byte
//   second . . . . . a . . . . i . . . . . . .        byte k+1 is the pattern's 2nd byte
//
// Lines read from a file lie back to back in their block (text/line_table.h),
// so a search runs over a whole chunk of them at once and only a hit is
// mapped back to its line (a hit that is not inside one line's text, across
// a line end or in bytes no line refers to any more, is passed over); other
// lines are scanned one by one.
//
// Case folding (a to z compare equal to A to Z, nothing else folds) costs
// nothing extra: OR-ing 0x20 into a byte maps exactly A..Z and a..z of one
// letter onto the same value, so a folded letter is compared that way and
// every other byte exactly.
//
// Blocks are sixteen bytes (SSE2), or thirty-two on processors with AVX2,
// which is looked for at run time (search_scan_avx2.cpp); elsewhere the scan
// goes byte by byte.
//
// A pattern that ends in a newline (typed as Ctrl-J) matches where its other
// bytes end a line; one with a newline anywhere else matches nothing, as no
// line holds one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIVO_SCAN_AVX2 1
#endif

namespace mivo {

struct edit_buffer;
struct line_chunk;

// Where a scan through several lines stopped.
struct scan_stop {
    std::int32_t no;     // the line holding the match, or the last line scanned
    int index;           // the match's index in it, or -1
};

class line_matcher {
public:
    // The matcher refers to the pattern's bytes: they must outlive it. With
    // allow_avx2 false it keeps to sixteen-byte blocks (so that tests can
    // compare the two).
    line_matcher(std::string_view pattern, bool fold, bool allow_avx2 = true);

    // An empty pattern never matches.
    bool empty() const { return pattern_.empty(); }
    std::size_t size() const { return pattern_.size(); }
    // Index of the leftmost match in the line at or after start, or -1.
    int find(std::string_view line, int start) const;
    // The leftmost match in the bytes from `from` to `end` (lines or not),
    // or null; the pattern's newline rule is the caller's.
    const char* find_in(const char* from, const char* end) const;

    // Looks in line no from `start`, then in each following line (or each
    // line before, when up) from its start, `count` lines in all at most,
    // and stops on the first that holds a match.
    scan_stop find_in_lines(const edit_buffer& b, std::int32_t no, int start, bool up, std::int32_t count) const;

private:
    bool rest_matches(const char* at, std::size_t length) const;
    const char* find_narrow(const char* from, const char* end) const;
    const char* find_wide(const char* from, const char* end) const;
    const char* find_wide_avx2(const char* from, const char* end) const;
    std::ptrdiff_t find_in_entries(const line_chunk& c, std::size_t from, std::size_t to, bool last_line,
                                   int& index) const;
    std::int32_t scan_down(const edit_buffer& b, std::int32_t no, std::int32_t last, int& index) const;
    std::int32_t scan_up(const edit_buffer& b, std::int32_t no, std::int32_t last, int& index) const;

    std::string_view pattern_;
    std::string_view body_;  // the bytes a match holds within its line
    bool at_line_end_ = false;  // the pattern ended in a newline
    bool impossible_ = false;   // a newline stands elsewhere in it
    bool fold_;
    bool avx2_ = false;
    // A byte b is the pattern's first (second) byte when (b | first_or) ==
    // first_is; for a one-byte pattern every byte passes the second test.
    std::uint8_t first_or_, first_is_, second_or_, second_is_;
};

}  // namespace mivo
