// How a line ends on disk. Every line keeps the end it was read with, so a
// file whose lines mix LF and CR LF is written back as it was; only the last
// line of a file may have none, and keeps none until the user makes one.
#pragma once

#include <cstdint>
#include <string_view>

namespace mivo {

enum class line_end : std::uint8_t { lf, crlf, none };

// The bytes that end a line this way on disk.
constexpr std::string_view end_bytes(line_end end) {
    switch (end) {
    case line_end::lf: return "\n";
    case line_end::crlf: return "\r\n";
    case line_end::none: return {};
    }
    return {};
}

}  // namespace mivo
