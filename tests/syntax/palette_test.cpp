// The attributes of the styles: on the text window's own background, of low
// intensity so that the cursor line's brightening shows, and in the modes
// without colours only intensity.
#include <gtest/gtest.h>

#include <set>

#include "core/video.h"
#include "syntax/palette.h"

namespace mivo {
namespace {

TEST(Palette, ColoursOnTheTextBackgroundThatTheCursorLineBrightens) {
    const video_attributes window = attributes_for_mode(3);
    const syntax_palette palette = palette_for_mode(3);
    const std::uint8_t cursor_line = window.attr_text | window.attr_highlight;
    EXPECT_EQ(style_attribute(palette, syntax_style::normal), window.attr_text);
    for (int i = 1; i < syntax_style_count; ++i) {
        const std::uint8_t attr = palette[i];
        EXPECT_EQ(attr & 0xF0, window.attr_text & 0xF0) << syntax_style_names[i];
        EXPECT_EQ(attr & window.attr_highlight, 0) << syntax_style_names[i];
        EXPECT_NE(attr, window.attr_text) << syntax_style_names[i];
        // On the cursor line: brighter, and still not the plain text's colour.
        EXPECT_NE(attr | window.attr_highlight, attr) << syntax_style_names[i];
        EXPECT_NE(attr | window.attr_highlight, cursor_line) << syntax_style_names[i];
        EXPECT_NE(attr & 0x0F, window.attr_text >> 4) << syntax_style_names[i] << " is invisible";
    }
    const std::set<std::uint8_t> main_styles = {style_attribute(palette, syntax_style::keyword),
                                                style_attribute(palette, syntax_style::string),
                                                style_attribute(palette, syntax_style::comment),
                                                style_attribute(palette, syntax_style::number)};
    EXPECT_EQ(main_styles.size(), 4u);
}

TEST(Palette, WithoutColoursOnlyIntensity) {
    for (int mode : {2, 7}) {
        const video_attributes window = attributes_for_mode(mode);
        const syntax_palette palette = palette_for_mode(mode);
        for (int i = 0; i < syntax_style_count; ++i) {
            const auto style = static_cast<syntax_style>(i);
            const bool bright = style == syntax_style::keyword || style == syntax_style::comment_keyword ||
                                style == syntax_style::error;
            EXPECT_EQ(palette[i], bright ? window.attr_text | window.attr_highlight : window.attr_text)
                << "mode " << mode << " " << syntax_style_names[i];
        }
    }
}

}  // namespace
}  // namespace mivo
