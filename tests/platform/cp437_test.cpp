/*
 * Checks the code page tables in both directions against each other and against known glyphs, then
 * the UTF-8 encoder that appends characters to a string.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/term_output.h"

namespace mivo {
namespace {

TEST(Cp437, EveryByteButNulComesBackFromItsGlyph) {
    // NUL is left out because it shows as a space, and a space goes back to 0x20, not to 0.
    for (int b = 1; b < 256; ++b)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(b))), b) << b;
    EXPECT_EQ(cp437_to_unicode(0x00), U' ');
    EXPECT_EQ(unicode_to_cp437(U' '), 0x20);
}

TEST(Cp437, KnownGlyphs) {
    struct { std::uint8_t byte; char32_t glyph; } table[] = {
        {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0C, U'\u2640'}, {0x1B, U'\u2190'},
        {0x41, U'A'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9B, U'\u00A2'},
        {0xB0, U'\u2591'}, {0xCD, U'\u2550'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'},
        {0xFF, U'\u00A0'},
    };
    for (auto [byte, glyph] : table) EXPECT_EQ(cp437_to_unicode(byte), glyph) << int(byte);
}

TEST(Cp437, CharactersWithoutAGlyphHaveNoByte) {
    // Bytes 0x1B and 0x7F do have glyphs, but those are U+2190 and U+2302, so the control
    // characters themselves give -1.
    for (char32_t cp : {U'\0', U'\t', U'\x1B', U'\x7F', U'\u0080', U'\u20AC', U'\U0001F600'})
        EXPECT_EQ(unicode_to_cp437(cp), -1) << static_cast<unsigned>(cp);
}

TEST(Cp437, Utf8Encoding) {
    std::string s;
    // A lone surrogate has no UTF-8 form; U+FFFD (EF BF BD) is written in its place.
    for (char32_t cp : {U'A', U'\u00C7', U'\u2550', U'\U0001F600', char32_t(0xD800)}) append_utf8(s, cp);
    EXPECT_EQ(s, "A\xC3\x87\xE2\x95\x90\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

}  // namespace
}  // namespace mivo
