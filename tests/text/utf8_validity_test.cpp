// Whether bytes are valid UTF-8, whatever blocks they come in: a sequence cut
// by a block's end is judged with the next block, one unfinished at the very
// end is not valid.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <random>
#include <string>

#include "text/utf8_validity.h"

namespace mivo::testing {
namespace {

struct validity_case {
    const char* name;
    std::string bytes;
    bool valid;
};

const validity_case validity_cases[] = {
    {"Empty", "", true},
    {"Ascii", std::string("tab\tnul\0 del\x7f ctrl-z\x1a and more than sixteen bytes", 48), true},
    {"EveryLength", "caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad \xf0\x9f\x98\x80 U+10FFFF \xf4\x8f\xbf\xbf", true},
    {"LatinOne", "caf\xe9 au lait", false},
    {"LoneContinuation", "abc\x80", false},
    {"OverlongTwoBytes", "\xc0\xaf", false},
    {"OverlongThreeBytes", "\xe0\x80\xaf", false},
    {"Surrogate", "\xed\xa0\x80", false},
    {"BeyondUnicode", "\xf4\x90\x80\x80", false},
    {"LeadWithoutContinuation", "\xe2\x82x and on", false},
    {"CutAtTheEnd", "end \xe2\x82", false},
    {"InvalidAfterSixteenAsciiBytes", "0123456789abcdefghij\xff", false},
};

// Both ways of checking: sixteen bytes at a time (where the processor can)
// and a sequence at a time.
class Utf8Validity : public ::testing::TestWithParam<validity_case> {};

TEST_P(Utf8Validity, IsTheSameWhereverTheBlocksAreCut) {
    const validity_case& c = GetParam();
    for (const bool sixteen : {true, false}) {
        SCOPED_TRACE(sixteen ? "sixteen at a time" : "a sequence at a time");
        utf8_validity whole(sixteen);
        whole.feed(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(whole.valid(), c.valid);
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            utf8_validity two(sixteen);
            two.feed(c.bytes.data(), cut);
            two.feed(c.bytes.data() + cut, c.bytes.size() - cut);
            EXPECT_EQ(two.valid(), c.valid) << "cut at " << cut;
        }
        utf8_validity bytewise(sixteen);
        for (const char& b : c.bytes) bytewise.feed(&b, 1);
        EXPECT_EQ(bytewise.valid(), c.valid) << "a byte at a time";
    }
}

// What utf8proc says of the same bytes, a character at a time.
bool valid_by_utf8proc(const std::string& bytes) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    for (std::size_t at = 0; at < bytes.size();) {
        utf8proc_int32_t code;
        const auto n = utf8proc_iterate(p + at, static_cast<utf8proc_ssize_t>(bytes.size() - at), &code);
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Strings of valid characters of every length with now and then a piece
// that is not (or is only at the edge of the ranges), fed in random blocks.
TEST(Utf8Validity, AgreesWithUtf8procOnRandomText) {
    const std::string pieces[] = {
        "a", "0123456789abcdefghijklmnop", "\xc2\x80", "\xdf\xbf", "\xe0\xa0\x80", "\xed\x9f\xbf",
        "\xee\x80\x80", "\xef\xbf\xbf", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf", "\xc3\xa9",
        "\xe4\xb8\xad", "\x80", "\xbf", "\xc0\x80", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80",
        "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff", "\xc3", "\xe2\x82",
        "\xf0\x9f\x98",
    };
    constexpr std::size_t valid_pieces = 12;
    std::mt19937 random(7);
    for (int round = 0; round < 4000; ++round) {
        std::string bytes;
        const bool spoil = round % 2 == 1;
        for (int n = static_cast<int>(random() % 40); n > 0; --n)
            bytes += pieces[random() % (spoil && random() % 8 == 0 ? std::size(pieces) : valid_pieces)];
        const bool want = valid_by_utf8proc(bytes);
        for (const bool sixteen : {true, false}) {
            utf8_validity v(sixteen);
            for (std::size_t at = 0; at < bytes.size();) {
                const std::size_t block = std::min<std::size_t>(random() % 40, bytes.size() - at);
                v.feed(bytes.data() + at, block);
                at += block;
            }
            ASSERT_EQ(v.valid(), want) << (sixteen ? "sixteen at a time: " : "a sequence at a time: ")
                                       << ::testing::PrintToString(bytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Validity, ::testing::ValuesIn(validity_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mivo::testing
