/*
 * Turns short text into screen cells one character at a time; put_text_end steps through the
 * string by the byte count that text_cell_at hands back.
 */
#include "core/text_cells.h"

#include <vector>

#include "core/console.h"
#include "core/video.h"
#include "platform/utf8_char.h"

namespace mivo {

cell text_cell_at(const console& con, const char* s, const char* end, std::uint8_t attr, int& size) {
    const auto byte = static_cast<std::uint8_t>(*s);
    size = 1;
    if (!con.utf8_text) return cell{byte, attr};
    const text_char t = utf8_char_at(s, end);
    size = t.size;
    // The byte field is '?' whatever the width; the character itself travels in the Unicode field.
    if (t.code) return cell{'?', attr, t.width == 1 ? t.code : U'?', t.mark};
    if (const char32_t stand_in = stand_in_glyph(t, byte)) return cell{'?', attr, stand_in};
    return cell{byte, attr};
}

void put_text_end(console& con, int row, int col, int width, std::string_view text,
                  std::uint8_t attr) {
    std::vector<cell> cells;
    for (const char* s = text.data(); s < text.data() + text.size();) {
        int size = 1;
        cells.push_back(text_cell_at(con, s, text.data() + text.size(), attr, size));
        s += size;
    }
    // The count of cells, not bytes, decides where the visible tail starts: 10 cells in a width of
    // 4 begin at cells[6].
    const std::size_t shown = std::min(cells.size(), static_cast<std::size_t>(std::max(width, 0)));
    for (std::size_t i = 0; i < shown; ++i)
        put_cell(con, row, col + static_cast<int>(i), cells[cells.size() - shown + i]);
}

}  // namespace mivo
