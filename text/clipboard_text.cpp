/*
 * Turns a run of lines into UTF-8 text for the clipboard, giving up once the text passes the size
 * limit.
 */
#include "text/clipboard_text.h"

#include <utf8proc.h>

#include "platform/term_output.h"
#include "text/buffer.h"

namespace mivo {

namespace {

// The bytes of a valid UTF-8 sequence at s, or 0.
int utf8_sequence_at(const char* s, const char* end) {
    utf8proc_int32_t code = 0;
    const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s), end - s, &code);
    return n > 0 ? static_cast<int>(n) : 0;
}

void append_line(std::string& out, const char* s, const char* end, bool utf8) {
    while (s < end) {
        const auto byte = static_cast<unsigned char>(*s);
        if (byte < 0x80) {
            out += *s++;
            continue;
        }
        const int sequence = utf8 ? utf8_sequence_at(s, end) : 0;
        if (sequence > 0) {
            out.append(s, static_cast<std::size_t>(sequence));
            s += sequence;
        } else {
            // Only one byte is used up when no valid sequence starts here, so the next byte can
            // still start one.
            append_utf8(out, cp437_to_unicode(byte));
            ++s;
        }
    }
}

}  // namespace

std::optional<std::string> clipboard_text(const line_run& lines, bool utf8, std::size_t limit) {
    std::string out;
    for (std::int32_t i = 0; i < lines.count(); ++i) {
        const std::string_view text = lines.text(i);
        // Converting never makes a line shorter, so one that is too long already is refused before
        // the work. The check after the line feed catches what grew in converting.
        if (out.size() + text.size() > limit) return std::nullopt;
        append_line(out, text.data(), text.data() + text.size(), utf8);
        out += '\n';
        if (out.size() > limit) return std::nullopt;
    }
    return out;
}

}  // namespace mivo
