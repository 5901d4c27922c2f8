#include "view/cut_marks.h"

#include <limits>

#include "core/video.h"
#include "view/line_cells.h"
#include "view/text_screen.h"

namespace mivo {

void mark_cut_ends(text_screen& screen, int row, const column_rules& rules, std::string_view line,
                   column_point start, display_col hscroll, std::uint8_t attr) {
    if (screen.pc_screen || line.empty()) return;
    const std::uint8_t mark_attr = stray_attr(screen, attr);
    // Some character lies (wholly or in part) left of the first cell.
    if (hscroll > display_col(0) && (start.index > text_index(0) || start.col < hscroll))
        put_char(screen, row, 0, cut_left_glyph, mark_attr);
    // Some character lies right of the last cell, or across it: the walk
    // goes no further than the right edge.
    const display_col edge = hscroll + screen.geometry.cols;
    const column_point past = walk_columns(rules, line, start, text_index(std::numeric_limits<int>::max()), edge);
    if (past.index.value() < static_cast<int>(line.size()) || past.col > edge)
        put_char(screen, row, screen.geometry.last_col(), cut_right_glyph, mark_attr);
}

}  // namespace mivo
