/*
 * Puts text into the OSC 52 sequence that asks a terminal to set its clipboard, as base64 so that
 * no control byte in the text can end the sequence early.
 */
#include "platform/clipboard_sequence.h"

#include <cstdint>

namespace mivo {

std::string base64(std::string_view bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Without the casts, bytes from 0x80 up would sign-extend where char is signed and spoil
        // the higher bits.
        const std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                                static_cast<std::uint8_t>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += digits[(n >> shift) & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left == 0) return out;
    std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (left == 2) n |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    // One byte left gives two digits and two =, as "M" gives "TQ=="; two bytes give three digits
    // and one.
    out += digits[(n >> 18) & 63];
    out += digits[(n >> 12) & 63];
    out += left == 2 ? digits[(n >> 6) & 63] : '=';
    out += '=';
    return out;
}

std::string clipboard_sequence(std::string_view utf8) {
    return "\x1b]52;c;" + base64(utf8) + "\a";
}

}  // namespace mivo
