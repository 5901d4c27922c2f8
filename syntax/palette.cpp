#include "syntax/palette.h"

#include "core/video.h"

namespace mivo {

namespace {

// The PC's foreground colours of low intensity, in its own order.
enum pc_colour : std::uint8_t { black, blue, green, cyan, red, magenta, brown, light_grey };

// On the text window's blue, light grey, cyan and green read best; brown
// (a terminal's yellow), magenta and red less well, so they go to the
// shorter pieces. Keywords and comments differ from the text and from each
// other, the two most common styles.
constexpr std::array<std::uint8_t, syntax_style_count> colour_of = {
    light_grey,  // normal
    brown,       // keyword
    cyan,        // string
    magenta,     // string-escape
    green,       // comment
    brown,       // comment-keyword (TODO, @param): a keyword inside a comment
    magenta,     // number
    magenta,     // misc (#include, section headers)
    green,       // variable
    red,         // error
    green,       // addition
    red,         // deletion
};

constexpr bool bright_without_colours(syntax_style style) {
    return style == syntax_style::keyword || style == syntax_style::comment_keyword || style == syntax_style::error;
}

}  // namespace

syntax_palette palette_for_mode(int video_mode) {
    const video_attributes window = attributes_for_mode(video_mode);
    syntax_palette palette{};
    for (int i = 0; i < syntax_style_count; ++i) {
        const auto style = static_cast<syntax_style>(i);
        if (style == syntax_style::normal)
            palette[i] = window.attr_text;
        else if (video_mode == 3)
            palette[i] = static_cast<std::uint8_t>((window.attr_text & 0xF0) | colour_of[i]);
        else
            palette[i] = bright_without_colours(style) ? window.attr_text | window.attr_highlight : window.attr_text;
    }
    return palette;
}

}  // namespace mivo
