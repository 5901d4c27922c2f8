/*
 * Turns a chain of lines into bytes with the chosen newlines, or only counts those bytes. Both
 * public functions walk the chain through for_each_line() and must treat newlines alike, or the
 * count no longer fits what is written.
 */
#include "text/file_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace mivo {

namespace {

constexpr std::size_t chunk_size = 256 * 1024;

bool write_all(int fd, const char* bytes, std::size_t length) {
    // write() may take only part of the bytes; the loop goes on from where it stopped.
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A result of 0 sets no errno, yet the caller is promised one.
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// The lines to write: from first up to the line whose predecessor is last.
template <typename Each>
void for_each_line(const text_line* first, const text_line* last, Each each) {
    // `last` itself is still visited, as the walk stops at the line after it.
    for (const text_line* p = first; p && p->prev_line != last; p = p->next_line)
        if (!each(p)) return;
}

}  // namespace

bool write_lines(int fd, const text_line* first, const text_line* last, line_ends ends) {
    std::vector<char> out;
    out.reserve(chunk_size + 2 * 1024);
    bool ok = true;
    for_each_line(first, last, [&](const text_line* line) {
        // The newline is part of the text, so a line without one is written without one. With CR
        // LF, "a\n" becomes three bytes.
        const char* text = line->text;
        std::size_t left = std::strlen(text);
        while (left > 0) {
            const auto* nl = static_cast<const char*>(std::memchr(text, '\n', left));
            const std::size_t run = nl ? static_cast<std::size_t>(nl - text) : left;
            out.insert(out.end(), text, text + run);
            if (nl) {
                if (ends == line_ends::crlf) out.push_back('\r');
                out.push_back('\n');
            }
            const std::size_t used = nl ? run + 1 : run;
            text += used;
            left -= used;
        }
        if (out.size() >= chunk_size) {
            ok = write_all(fd, out.data(), out.size());
            out.clear();
        }
        return ok;
    });
    // Writes what never filled a chunk; after a failed write it is not tried.
    return ok && write_all(fd, out.data(), out.size());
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
