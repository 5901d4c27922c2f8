#include "platform/utf8_char.h"

#include <utf8proc.h>

namespace mivo {

namespace {

// A valid sequence at s, or 0 (its length in `size`).
char32_t decode(const char* s, const char* end, int& size) {
    utf8proc_int32_t code = 0;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s), end - s, &code);
    if (n <= 0) return 0;
    size = static_cast<int>(n);
    return static_cast<char32_t>(code);
}

// Codes the terminal could take for a command, or could draw in any width it
// likes: shown as their bytes instead.
bool shown_as_text(const utf8proc_property_t& p) {
    switch (p.category) {
    case UTF8PROC_CATEGORY_CC: case UTF8PROC_CATEGORY_CF: case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO: case UTF8PROC_CATEGORY_CN: case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
        return false;
    default:
        return true;
    }
}

bool is_mark(const utf8proc_property_t& p) {
    return p.category == UTF8PROC_CATEGORY_MN || p.category == UTF8PROC_CATEGORY_ME;
}

const utf8proc_property_t& property(char32_t code) {
    return *utf8proc_get_property(static_cast<utf8proc_int32_t>(code));
}

// A printable character beyond ASCII at s, or 0.
char32_t printable_at(const char* s, const char* end, int& size) {
    if (static_cast<unsigned char>(*s) < 0x80) return 0;
    const char32_t code = decode(s, end, size);
    return code && shown_as_text(property(code)) ? code : 0;
}

}  // namespace

namespace {

// The marks that follow a character belong to it.
void take_marks(text_char& c, const char* s, const char* end) {
    int size = 1;
    for (const char* p = s + c.size; p < end; p += size) {
        const char32_t next = printable_at(p, end, size);
        if (!next || !is_mark(property(next))) break;
        if (!c.mark) c.mark = next;
        c.size += size;
    }
}

}  // namespace

text_char utf8_char_at(const char* s, const char* end) {
    text_char c;
    const auto first = static_cast<unsigned char>(*s);
    if (first < 0x80) {
        // Text is mostly ASCII: a byte followed by another ASCII byte is done.
        if (s + 1 >= end || static_cast<unsigned char>(s[1]) < 0x80) return c;
        if (first < 0x20 || first == 0x7F) return c;
        take_marks(c, s, end);
        if (c.mark) c.code = first;
        return c;
    }
    int size = 1;
    const char32_t code = decode(s, end, size);
    const utf8proc_property_t& p = property(code);
    if (!code || !shown_as_text(p)) {
        // A code that is not drawn goes as a whole, an invalid byte alone.
        c.stray = true;
        c.size = code ? size : 1;
        return c;
    }
    c.size = size;
    if (is_mark(p)) {
        c.code = U' ';
        c.mark = code;
    } else {
        c.code = code;
        c.width = p.charwidth >= 2 ? 2 : 1;
    }
    take_marks(c, s, end);
    return c;
}

char32_t stand_in_glyph(const text_char& c, unsigned char first) {
    if (c.size > 1) return U'\uFFFD';
    switch (first) {
    case 0x00: return U'\u2400';  // SYMBOL FOR NULL
    case 0x20: return U'\u2420';  // SYMBOL FOR SPACE
    case 0xFF: return U'\u2423';  // OPEN BOX, for the code page's no-break space
    default: return 0;
    }
}

int encode_utf8(char32_t code, char (&out)[4]) {
    const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code),
                                        reinterpret_cast<utf8proc_uint8_t*>(out));
    return static_cast<int>(n);
}

}  // namespace mivo
