#include "view/line_cells.h"

#include <algorithm>
#include <functional>
#include <span>
#include <string_view>

#include "core/video.h"
#include "text/utf8_text.h"
#include "view/text_screen.h"

namespace mivo {

namespace {

// Cells of one row, written left to right from display position 1; what lies
// left of `skip` or right of the row's end is left out, and a wide character
// cut by either edge shows as a blank.
class row_writer {
public:
    row_writer(std::span<cell> row, int skip, int position) : row_(row), skip_(skip), position_(position) {}

    bool full() const { return written_ >= static_cast<int>(row_.size()); }
    int position() const { return position_; }

    void put(cell c, int width) {
        const int room = static_cast<int>(row_.size());
        if (width == 2 && position_ > skip_ && written_ + 2 <= room) {
            row_[written_++] = c;
            row_[written_++] = cell{' ', c.attr, wide_tail};
            position_ += 2;
            return;
        }
        if (width == 2) {
            blank(c.attr);
            blank(c.attr);
            return;
        }
        if (position_ > skip_ && !full()) row_[written_++] = c;
        ++position_;
    }

    void blank(std::uint8_t attr) {
        if (position_ > skip_ && !full()) row_[written_++] = cell{' ', attr};
        ++position_;
    }

    void pad(std::uint8_t attr) {
        while (!full()) row_[written_++] = cell{' ', attr};
    }

private:
    std::span<cell> row_;
    int skip_;
    int position_;  // display position of the next character, from 1
    int written_ = 0;
};

void put_cp437(text_screen& screen, row_writer& out, std::string_view line, std::uint8_t attr) {
    const int tab = screen.tab_width;
    for (std::size_t i = 0; i < line.size() && !out.full(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b == '\t') {
            for (int n = tab - out.position() % tab; n > 0; --n) out.blank(attr);
            continue;
        }
        // Control bytes show as blanks, the form feed as its glyph.
        out.put(cell{(b >= 32 || b == 12) ? b : static_cast<unsigned char>(' '), attr}, 1);
    }
}

void put_utf8(text_screen& screen, row_writer& out, std::string_view line, std::uint8_t attr) {
    const char* const text = line.data();
    const char* const end = text + line.size();
    const int tab = screen.tab_width;
    for (const char* s = text; s < end && !out.full();) {
        const auto b = static_cast<unsigned char>(*s);
        // Most text is ASCII: a byte before another ASCII byte is one cell.
        if (b >= 0x20 && b < 0x7F && (s + 1 == end || static_cast<unsigned char>(s[1]) < 0x80)) {
            out.put(cell{b, attr}, 1);
            ++s;
            continue;
        }
        if (b == '\t') {
            for (int n = tab - out.position() % tab; n > 0; --n) out.blank(attr);
            ++s;
            continue;
        }
        const text_char c = utf8_char_at(s, end);
        if (c.code) {
            // Whoever reads only the byte of a cell sees the character's ASCII
            // base, or a question mark.
            const auto byte = static_cast<unsigned char>(c.code < 0x80 ? c.code : '?');
            out.put(cell{byte, attr, c.code, c.mark}, c.width);
        } else if (b >= 0x20 && b < 0x7F) {
            out.put(cell{b, attr}, 1);  // ASCII before a byte beyond it
        } else {
            // A control byte, a byte that is no character, a code not drawn.
            const char32_t stand_in = stand_in_glyph(c, b);
            out.put(cell{stand_in ? static_cast<unsigned char>('?') : b, stray_attr(screen, attr), stand_in}, 1);
        }
        s += c.size;
    }
}

}  // namespace

std::uint8_t stray_attr(const text_screen& screen, std::uint8_t attr) {
    // Light red on the text's background; without colours, the other intensity.
    return screen.video_mode == 3 ? static_cast<std::uint8_t>((attr & 0xF0) | 0x0C)
                              : static_cast<std::uint8_t>(attr ^ 0x08);
}

line_cell_cache::entry& line_cell_cache::slot(std::string_view text, int skip, int phase, int tab_width,
                                               std::uint8_t attr, std::uint8_t fill_attr,
                                               std::uint8_t stray, bool& found) {
    const std::size_t key = std::hash<std::string_view>{}(text) ^
                            (static_cast<std::size_t>(skip * 64 + phase) * 0x9E3779B97F4A7C15ull) ^
                            (static_cast<std::size_t>(attr) << 8 | fill_attr);
    entry& e = entries_[key % size];
    found = e.skip == skip && e.phase == phase && e.tab_width == tab_width && e.attr == attr &&
            e.fill_attr == fill_attr && e.stray_attr == stray && e.bytes == text;
    if (!found) {
        e.bytes = text;
        e.skip = skip;
        e.phase = phase;
        e.tab_width = tab_width;
        e.attr = attr;
        e.fill_attr = fill_attr;
        e.stray_attr = stray;
    }
    return e;
}

void put_line_cells(text_screen& screen, int row, int skip, std::string_view line, column_point start,
                    std::uint8_t attr, std::uint8_t fill_attr) {
    auto video = screen.pc.video();
    const int cols = screen.geometry.cols;
    const long first = static_cast<long>(row) * cols;
    if (first < 0 || first + cols > static_cast<long>(video.size())) return;
    const std::span<cell> cells = video.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(cols));
    const std::string_view rest = line.substr(static_cast<std::size_t>(start.index.value()));
    // Where the drawing starts matters only as the cells it leaves out and
    // the tab stops' phase.
    const int lead = skip - start.col.value();
    const int phase = start.col.value() % screen.tab_width;
    const bool kept = screen.utf8_text && rest.size() <= line_cell_cache::longest_kept;
    line_cell_cache::entry* cached = nullptr;
    if (kept) {
        bool found = false;
        cached = &screen.line_cells.slot(rest, lead, phase, screen.tab_width, attr, fill_attr, stray_attr(screen, attr),
                                         found);
        if (found && cached->cells.size() == cells.size()) {
            std::ranges::copy(cached->cells, cells.begin());
            return;
        }
    }
    row_writer out(cells, skip, start.col.value() + 1);
    if (screen.utf8_text)
        put_utf8(screen, out, rest, attr);
    else
        put_cp437(screen, out, rest, attr);
    out.blank(attr);  // the line's end
    out.pad(fill_attr);
    if (cached) cached->cells.assign(cells.begin(), cells.end());
}

}  // namespace mivo
