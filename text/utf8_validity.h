// Whether a stream of bytes, fed in blocks of any size, is valid UTF-8: every
// byte belongs to a well-formed sequence (no overlong form, no surrogate,
// nothing beyond U+10FFFF), and none is left unfinished at the end. A
// sequence cut by the end of a block is finished by the next one.
//
// Loading checks every byte of a file, so on processors with SSSE3 sixteen
// bytes are checked at a time, with the table lookups of Keiser and Lemire
// ("Validating UTF-8 in less than one instruction per byte", 2021); elsewhere
// a sequence at a time.
#pragma once

#include <cstddef>

namespace mivo {

class utf8_validity {
public:
    utf8_validity();
    // With sixteen_at_a_time false, or where the processor lacks SSSE3, a
    // sequence at a time.
    explicit utf8_validity(bool sixteen_at_a_time);
    void feed(const char* data, std::size_t length);
    bool valid() const;

private:
    void feed_sequences(const unsigned char* p, const unsigned char* end);
    bool finish_held(const unsigned char*& p, const unsigned char* end);
    void feed_blocks(const unsigned char* p, const unsigned char* end);

    const bool sixteen_at_a_time_;
    bool broken_ = false;
    // A sequence at a time: the start of a sequence a block cut.
    unsigned char held_bytes_[4] = {};
    int held_ = 0;
    // Sixteen at a time: the last sixteen bytes checked, whether they end
    // in an unfinished sequence, and the bytes of a block not yet sixteen.
    alignas(16) unsigned char last_[16] = {};
    bool last_unfinished_ = false;
    unsigned char pending_bytes_[16] = {};
    int pending_ = 0;
};

}  // namespace mivo
