/*
 * Finds a style by its name's position, so names and enumerators must share one order.
 */
#include "syntax/style.h"

namespace mivo {

syntax_style style_named(std::string_view name) {
    for (int i = 0; i < syntax_style_count; ++i)
        if (syntax_style_names[i] == name) return static_cast<syntax_style>(i);
    return syntax_style::normal;
}

}  // namespace mivo
