// Random input for the key decoder: whatever arrives, it never fails, never
// gives key word 0, and no byte of an escape sequence becomes typed text.

#include "platform/term_input.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mivo {
namespace {

using rng = std::mt19937;

int pick(rng& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); }

// Feeds a burst in pieces of random size; then no byte arrives for ESCDELAY.
void feed_in_pieces(key_decoder& decoder, const std::string& burst, rng& r,
                    std::vector<input_event>& out) {
    for (std::size_t at = 0; at < burst.size();) {
        const std::size_t n = std::min<std::size_t>(pick(r, 1, 8), burst.size() - at);
        decoder.feed(std::string_view(burst).substr(at, n), out);
        at += n;
    }
    if (decoder.pending()) decoder.timeout(out);
}

// Bytes that steer the decoder into and through its states.
char interesting_byte(rng& r) {
    static const std::string common = "\x1b\x1b\x1b[[[OOO;;;0123456789~<$^@ABCDHFPQRSZMmu\r\n\x7f";
    if (pick(r, 0, 3) > 0) return common[pick(r, 0, static_cast<int>(common.size()) - 1)];
    return static_cast<char>(pick(r, 0, 255));
}

TEST(KeyDecoderFuzz, RandomBytesGiveNoEmptyKeyAndEndSettled) {
    rng r(1234);
    for (int stream = 0; stream < 300; ++stream) {
        key_decoder decoder;
        std::vector<input_event> out;
        for (int burst = 0; burst < 20; ++burst) {
            std::string bytes;
            for (int i = pick(r, 1, 100); i > 0; --i) bytes += interesting_byte(r);
            feed_in_pieces(decoder, bytes, r, out);
            ASSERT_FALSE(decoder.pending());
        }
        for (const input_event& e : out) {
            if (e.type == input_event::kind::keyboard)
                ASSERT_TRUE(e.key.key_word != 0 || (e.key.type == key_input::kind::typed && e.key.unicode > 0x7F));
            else ASSERT_TRUE(e.mouse.row >= 0 && e.mouse.col >= 0);
        }
    }
}

// A well-formed sequence (parameters, intermediates, final byte), possibly
// unknown or longer than the decoder keeps. Left out: the forms that report a
// character (CSI u, modifyOtherKeys), rxvt's $ suffix, which ends a sequence
// early by design, and ESC [ [, whose next byte belongs to it.
std::string random_sequence(rng& r, bool complete) {
    std::string s = pick(r, 0, 3) > 0 ? "\x1b[" : "\x1bO";
    if (pick(r, 0, 2) == 0) s += static_cast<char>(pick(r, 0x3C, 0x3F));
    for (int i = pick(r, 0, pick(r, 0, 1) ? 6 : 60); i > 0; --i)
        s += pick(r, 0, 2) ? static_cast<char>(pick(r, '0', '9')) : ';';
    for (int i = pick(r, 0, 1) ? 0 : pick(r, 1, 2); i > 0; --i) {
        char c = static_cast<char>(pick(r, 0x20, 0x2F));
        s += c == '$' ? ' ' : c;
    }
    if (!complete) return s;
    char final_byte = static_cast<char>(pick(r, 0x40, 0x7E));
    if (final_byte == 'u' || (final_byte == '~' && s.starts_with("\x1b[27;"))) final_byte = 'A';
    if (final_byte == '[' && s.size() == 2) final_byte = 'B';
    return s + final_byte;
}

TEST(KeyDecoderFuzz, SequencesNeverBecomeTypedText) {
    rng r(99);
    for (int stream = 0; stream < 500; ++stream) {
        key_decoder decoder;
        std::vector<input_event> out;
        std::string typed, burst;
        for (int chunk = 0; chunk < 60; ++chunk) {
            switch (pick(r, 0, 4)) {
            case 0: case 1: {
                const char c = static_cast<char>(pick(r, 0x20, 0x7E));
                typed += c;
                burst += c;
                break;
            }
            case 2:
                burst += random_sequence(r, true);
                break;
            case 3:  // cut short: by the timeout, or by the ESC of the next sequence
                burst += random_sequence(r, false);
                if (pick(r, 0, 1)) {
                    burst += random_sequence(r, true);
                } else {
                    feed_in_pieces(decoder, burst, r, out);
                    burst.clear();
                }
                break;
            case 4:  // broken by a control or 8-bit byte, which goes with it
                burst += random_sequence(r, false);
                burst += static_cast<char>(pick(r, 0, 1) ? pick(r, 0x80, 0xFF) : pick(r, 0, 0x1A));
                break;
            }
        }
        feed_in_pieces(decoder, burst, r, out);
        std::string got;
        for (const input_event& e : out) {
            if (e.type != input_event::kind::keyboard) continue;
            const std::uint16_t word = e.key.key_word;
            ASSERT_NE(word, 0);
            if (e.key.type == key_input::kind::typed)
                got += static_cast<char>(word & 0xFF);
            else
                ASSERT_EQ(word & 0xFF, 0) << "a sequence gave a character key, stream " << stream;
        }
        ASSERT_EQ(got, typed) << "stream " << stream;
    }
}

}  // namespace
}  // namespace mivo
