#include "file/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "text/text_spans.h"

namespace mivo {

namespace {

constexpr std::size_t chunk_size = 1024 * 1024;

}  // namespace

bool write_lines(file_io& io, int fd, const edit_buffer& b, std::int32_t first, std::int32_t last) {
    // Short spans (lines changed since loading, one by one) are gathered into
    // chunks, so that a file of millions of short lines takes a few thousand
    // writes; a long one (a whole chunk of lines as read) goes out as it is.
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[chunk_size]);
    if (!chunk) {
        errno = ENOMEM;
        return false;
    }
    char* const start = chunk.get();
    std::size_t used = 0;
    const auto flush = [&] {
        const bool ok = io.write_all(fd, start, used);
        used = 0;
        return ok;
    };
    const bool ok = for_each_span(b.lines(), first - 1, last - first + 1, [&](std::string_view span) {
        if (used + span.size() > chunk_size && !flush()) return false;
        // What is gathered goes first: the bytes must reach the file in order.
        if (span.size() >= chunk_size / 4) return (used == 0 || flush()) && io.write_all(fd, span.data(), span.size());
        std::memcpy(start + used, span.data(), span.size());
        used += span.size();
        return true;
    });
    return ok && flush();
}

std::uint64_t encoded_size(const edit_buffer& b, std::int32_t first, std::int32_t last) {
    std::uint64_t size = 0;
    for_each_span(b.lines(), first - 1, last - first + 1, [&](std::string_view span) {
        size += span.size();
        return true;
    });
    return size;
}

}  // namespace mivo
