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
    row_writer(std::span<cell> row, int skip) : row_(row), skip_(skip) {}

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
    int position_ = 1;  // display position of the next character
    int written_ = 0;
};

void put_utf8(text_screen& screen, row_writer& out, std::string_view line, std::uint8_t attr) {
    const char* const text = line.data();
    const char* const end = text + line.size();
    const int tab = screen.tab_width;
    for (const char* s = text; s < end && !out.full();) {
        const auto b = static_cast<unsigned char>(*s);
        // Most text is ASCII: a byte before another ASCII byte is one cell.
        if (b >= 0x20 && b < 0x7F && static_cast<unsigned char>(s[1]) < 0x80) {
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
        } else if (b == '\n') {
            out.blank(attr);  // the line's end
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

line_cell_cache::entry& line_cell_cache::slot(std::string_view text, int skip, int tab_width,
                                               std::uint8_t attr, std::uint8_t fill_attr,
                                               std::uint8_t stray, bool& found) {
    const std::size_t key = std::hash<std::string_view>{}(text) ^
                            (static_cast<std::size_t>(skip) * 0x9E3779B97F4A7C15ull) ^
                            (static_cast<std::size_t>(attr) << 8 | fill_attr);
    entry& e = entries_[key % size];
    found = e.skip == skip && e.tab_width == tab_width && e.attr == attr &&
            e.fill_attr == fill_attr && e.stray_attr == stray && e.bytes == text;
    if (!found) {
        e.bytes = text;
        e.skip = skip;
        e.tab_width = tab_width;
        e.attr = attr;
        e.fill_attr = fill_attr;
        e.stray_attr = stray;
    }
    return e;
}

void put_line_cells(text_screen& screen, int row, int skip, const char* text, std::uint8_t attr,
                    std::uint8_t fill_attr) {
    if (!screen.utf8_text) {
        put_string(screen, row, 0, skip, text, attr, fill_attr);
        return;
    }
    auto video = screen.pc.video();
    const long start = static_cast<long>(row) * screen_cols;
    if (start < 0 || start + screen_cols > static_cast<long>(video.size())) return;
    const std::span<cell> cells = video.subspan(static_cast<std::size_t>(start), screen_cols);
    const std::string_view line(text);
    bool found = false;
    line_cell_cache::entry& cached = screen.line_cells.slot(line, skip, screen.tab_width, attr, fill_attr,
                                                        stray_attr(screen, attr), found);
    if (found) {
        std::ranges::copy(cached.cells, cells.begin());
        return;
    }
    row_writer out(cells, skip);
    put_utf8(screen, out, line, attr);
    out.pad(fill_attr);
    std::ranges::copy(cells, cached.cells.begin());
}

}  // namespace mivo
