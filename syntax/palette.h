// The PC attribute of each style on the text window: its own background
// with a foreground of low intensity, so that the cursor line's brightening
// (the intensity bit it adds) still shows on coloured text:
//
//   style     normal  keyword  string  escape   comment  number   error ...
//   mode 3    grey    brown    cyan    magenta  green    magenta  red       on blue
//   2 and 7   plain   bright   plain   plain    plain    plain    bright
//
// Without colours (mode 2, also for NO_COLOR, and mode 7) only keywords and
// errors stand out, by intensity; the rest is plain text.
#pragma once

#include <array>
#include <cstdint>

#include "syntax/style.h"

namespace mivo {

using syntax_palette = std::array<std::uint8_t, syntax_style_count>;

syntax_palette palette_for_mode(int video_mode);

inline std::uint8_t style_attribute(const syntax_palette& palette, syntax_style style) {
    return palette[static_cast<int>(style)];
}

}  // namespace mivo
