// Checksums of a journal: of each record (so that a record cut short or
// overwritten by a power cut is known as such) and of a buffer's whole text
// (so that a journal is replayed only over the text it was made from).
//
// Not cryptographic: they catch accidents, not an adversary, and a
// journal lives in a directory only its owner may write. Eight bytes at a
// time, so that summing a large buffer after it is loaded stays cheap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/line_end.h"

namespace mivo {

struct edit_buffer;

// A 64-bit hash of the bytes, different for every seed.
std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed);

// The checksum of a record's bytes, taken in two parts so that a large
// payload can be written as it is, after its head: never 0, so that a run of
// zero bytes (what a file system may leave after a power cut) is never a
// record.
std::uint32_t record_check(std::string_view head, std::string_view tail);

// A buffer's text as its lines give it, in order, each with its end (in a
// journal's first form, each with a newline, whatever its end).
struct text_sum {
    std::int32_t lines = 0;
    std::uint64_t sum = 0;
    friend bool operator==(const text_sum&, const text_sum&) = default;
};
text_sum sum_of_text(const edit_buffer& b, bool first_form = false);
// The text of a buffer just opened, its one empty line ending so: what a
// journal of text that came from elsewhere (standard input) begins from.
text_sum sum_of_new_buffer(line_end end);

// The same taken a part at a time, so that a large buffer's checksum can be
// left off when a key comes and taken up again. The buffer must not change
// meanwhile (a change makes the parts summed so far worthless).
class text_summer {
public:
    explicit text_summer(const edit_buffer& b, bool first_form = false);
    // Sums up to `lines` more lines; true when the whole text is summed.
    bool add_lines(std::int32_t lines);
    text_sum result() const;

private:
    const edit_buffer& b_;
    bool first_form_;
    std::uint64_t h_;
    std::int32_t lines_ = 0;
};

}  // namespace mivo
