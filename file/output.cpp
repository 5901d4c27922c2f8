#include "file/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace mivo {

namespace {

constexpr std::size_t chunk_size = 1024 * 1024;

// The lines to write: from first up to the line whose predecessor is last.
template <typename Each>
void for_each_line(const text_line* first, const text_line* last, Each each) {
    for (const text_line* p = first; p && p->prev_line != last; p = p->next_line)
        if (!each(p)) return;
}

}  // namespace

bool write_lines(file_io& io, int fd, const text_line* first, const text_line* last,
                 line_ends ends) {
    // Lines are gathered into chunks, so that a file of millions of short
    // lines takes a few thousand writes; with bare LF line ends a line's
    // text is copied as it is.
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[chunk_size + max_capacity * 2]);
    if (!chunk) {
        errno = ENOMEM;
        return false;
    }
    char* const start = chunk.get();
    char* out = start;
    bool ok = true;
    for_each_line(first, last, [&](const text_line* line) {
        const char* text = line->text;
        const std::size_t length = std::strlen(text);
        if (ends == line_ends::lf) {
            std::memcpy(out, text, length);
            out += length;
        } else {
            for (std::size_t left = length; left > 0;) {
                const auto* nl = static_cast<const char*>(std::memchr(text, '\n', left));
                const std::size_t run = nl ? static_cast<std::size_t>(nl - text) : left;
                std::memcpy(out, text, run);
                out += run;
                if (nl) {
                    *out++ = '\r';
                    *out++ = '\n';
                }
                const std::size_t used = nl ? run + 1 : run;
                text += used;
                left -= used;
            }
        }
        if (static_cast<std::size_t>(out - start) >= chunk_size) {
            ok = io.write_all(fd, start, static_cast<std::size_t>(out - start));
            out = start;
        }
        return ok;
    });
    return ok && io.write_all(fd, start, static_cast<std::size_t>(out - start));
}

std::uint64_t encoded_size(const text_line* first, const text_line* last, line_ends ends) {
    std::uint64_t size = 0;
    for_each_line(first, last, [&](const text_line* line) {
        const char* text = line->text;
        const std::size_t length = std::strlen(text);
        size += length;
        if (ends == line_ends::crlf)
            for (const char* p = text;
                 (p = static_cast<const char*>(std::memchr(p, '\n', text + length - p))); ++p)
                ++size;
        return true;
    });
    return size;
}

}  // namespace mivo
