// What a run of lines becomes on the system clipboard: UTF-8, each line
// ending in a line feed, whatever the buffer's character set.
//
//   code page 437   bytes below 128 as they are (tabs, line feeds and other
//                   control bytes too), each byte from 128 on as the
//                   character of its glyph (0x82 is U+00E9, 0xCD U+2550)
//   UTF-8           valid sequences as they are; every byte that is not
//                   part of one as its code-page glyph, as the screen shows it
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace mivo {

class line_run;

// The run's lines; nullopt when the text would come to more than `limit` bytes.
std::optional<std::string> clipboard_text(const line_run& lines, bool utf8, std::size_t limit);

}  // namespace mivo
