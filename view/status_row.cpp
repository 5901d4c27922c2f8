#include "view/status_row.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/text_cells.h"
#include "core/video.h"
#include "text/buffer.h"
#include "view/text_screen.h"
#include "view/window.h"

namespace mivo {

namespace {

// The free-memory figure fits its 8 columns: from 10^8 bytes on it is shown
// in KiB, and in MiB when even that is too wide.
std::string memory_figure(std::uint64_t bytes) {
    char text[24];
    if (bytes < 100'000'000ull)
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(bytes));
    else if (bytes / 1024 < 10'000'000ull)
        std::snprintf(text, sizeof text, "%lluK", static_cast<unsigned long long>(bytes / 1024));
    else
        std::snprintf(text, sizeof text, "%lluM", static_cast<unsigned long long>(bytes >> 20));
    return text;
}

// Writes the pieces over the template's blanks from their own columns. A piece
// moves right only when it would overwrite the end of the one before it (a
// figure wider than the blanks it has), and then just far enough. A label
// keeps a blank before it (`gap`), so that 12000000 lines do not run into
// "Col:"; a figure may fill its blanks up to the next piece, as the template
// has it.
class status_row {
public:
    status_row() : row_(80, ' ') {}

    // Where a piece that goes at `col` starts.
    int place(int col, int gap = 0) const { return std::max(col, end_ > 0 ? end_ + gap : 0); }

    void put(int col, const std::string& text, int gap = 0) {
        const int at = place(col, gap);
        for (std::size_t i = 0; i < text.size() && at + static_cast<int>(i) < 79; ++i)
            row_[at + i] = text[i];
        end_ = at + static_cast<int>(text.size());
    }

    const std::string& text() const { return row_; }

private:
    std::string row_;
    int end_ = 0;
};

constexpr int label_gap = 1;

}  // namespace

void draw_status_line(text_screen& screen) { draw_status_line(screen, screen.current_window()); }

void draw_status_line(text_screen& screen, const edit_window& w) {
    const text_view& v = w.view;
    const edit_buffer& b = *v.buffer();
    status_row row;
    row.put(0, " Row:");
    row.put(6, std::to_string(v.cur_line_no));
    row.put(11, "/");
    row.put(13, std::to_string(b.line_count()));
    row.put(20, "Col:", label_gap);
    row.put(26, std::to_string(shown_at(v.hscroll, v.cursor_col).value() + 1));
    row.put(32, "MEM:", label_gap);
    row.put(38, memory_figure(screen.budget.free_bytes()));
    std::string flags;
    flags += screen.insert_mode ? 'I' : 'O';
    flags += screen.auto_indent ? 'A' : ' ';
    flags += screen.ignore_case ? 'S' : 's';
    flags += screen.search_up ? 'U' : 'D';
    row.put(46, flags);
    row.put(52, "File :", label_gap);
    put_string(screen, w.bottom_row, 0, 0, row.text().c_str(), screen.attr_status,
               screen.attr_status);
    // The name's end, in the 20 columns it has or in what a wide figure left.
    const int at = row.place(59);
    const std::string name = screen.buffer_name ? screen.buffer_name(b) : std::string(unnamed_buffer);
    put_text_end(screen, w.bottom_row, at, std::min(20, 79 - at), name, screen.attr_status);
}

}  // namespace mivo
