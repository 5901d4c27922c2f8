// A line of megabytes: the cursor's display column and the scrolled row come
// through the checkpoints of view/columns.h, which must follow every change
// of the line, tabs and wide characters counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "core/keyboard.h"
#include "text/change_listener.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

const std::string wide = "\xe4\xb8\xad";  // a CJK character two cells wide
constexpr char32_t wide_code = 0x4E2D;

// The cells of a line of ASCII, tabs (width 4) and the wide character, as
// one character a cell: 'W' and '>' for the wide character's two halves.
std::string cells_of(std::string_view line) {
    std::string cells;
    cells.reserve(line.size() * 2);
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t special = std::min(line.find_first_of("\t\xe4", i), line.size());
        cells.append(line.substr(i, special - i));
        if (special == line.size()) break;
        if (line[special] == '\t') {
            cells.append(4 - (cells.size() + 1) % 4, ' ');
            i = special + 1;
        } else {
            cells += "W>";
            i = special + wide.size();
        }
    }
    return cells;
}

// What a row scrolled by `hscroll` shows of those cells: the line's end and
// the rest blank, a wide character cut by the row's edge a blank.
std::string row_of(const std::string& cells, std::size_t hscroll) {
    std::string row = hscroll < cells.size() ? cells.substr(hscroll, 80) : "";
    row.resize(80, ' ');
    if (row.front() == '>') row.front() = ' ';
    if (row.back() == 'W') row.back() = ' ';
    return row;
}

std::string shown_row(const editor_harness& h, int r) {
    std::string row;
    for (int c = 0; c < 80; ++c) {
        const cell x = h.at(r, c);
        row += x.text == wide_tail ? '>' : x.text == wide_code ? 'W' : static_cast<char>(x.ch);
    }
    return row;
}

// The cursor at the line's end, as End leaves it: its column on the status
// row, the row scrolled to show it in screen column 75.
void expect_at_end(const editor_harness& h, const std::string& line, const char* when) {
    const std::string cells = cells_of(line);
    EXPECT_EQ(read_status(h).column, static_cast<long>(cells.size()) + 1) << when;
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 75})) << when;
    EXPECT_EQ(shown_row(h, 0), row_of(cells, cells.size() - 75)) << when;
}

// 6 MB: "xyz", then units of a tab, the wide character and 58 letters (each
// 64 columns from a tab stop on), a marker in the middle.
std::string long_line() {
    const std::string unit = "\t" + wide + std::string(58, 'a');
    std::string half;
    for (int i = 0; i < 48400; ++i) half += unit;
    return "xyz" + half + "MIDL" + half;
}

TEST(LongLine, EndHomeAndTypingPutTheCursorAndTheCellsRight) {
    editor_harness h;
    std::string line = long_line();
    start_with(h, {line});
    h.keys({key::end});
    expect_at_end(h, line, "End");
    h.type("q");
    line += "q";
    expect_at_end(h, line, "a character typed at the end");
    h.keys({key::home});
    EXPECT_EQ(read_status(h).column, 1);
    EXPECT_EQ(cursor_spot(h), (screen_spot{0, 0}));
    EXPECT_EQ(shown_row(h, 0), row_of(cells_of(line), 0));
    h.type("1");
    EXPECT_EQ(read_status(h).column, 2);
    EXPECT_EQ(shown_row(h, 0), row_of(cells_of("1" + line), 0));
}

// Each change keeps only the checkpoints before it: the columns after it
// move as its text moves them, and a tab takes up what stops short of its
// stop.
TEST(LongLine, AChangeEarlierInTheLineMovesTheColumnsAfterIt) {
    editor_harness h;
    std::string line = long_line();
    start_with(h, {line});
    h.keys({key::end, key::home});  // checkpoints all along the line
    h.keys({key::alt_s});
    h.type("MIDL\r");
    const std::size_t middle = line.find("MIDL");
    EXPECT_EQ(read_status(h).column, static_cast<long>(cells_of(line.substr(0, middle)).size()) + 1);
    h.type("1234");
    line.insert(middle, "1234");
    h.keys({key::end});
    expect_at_end(h, line, "four characters typed in the middle");
    h.keys({key::home});
    h.type(wide);
    line.insert(0, wide);
    h.keys({key::end});
    expect_at_end(h, line, "a wide character typed at the start: the first tab takes it up");
    h.keys({key::home});
    h.type(wide + wide + "\t");
    line.insert(0, wide + wide + "\t");
    h.keys({key::end});
    expect_at_end(h, line, "two more and a tab");
    h.keys({key::home, key::del, key::del});
    line.erase(0, 2 * wide.size());
    h.keys({key::end});
    expect_at_end(h, line, "deleted again");
}

// A checkpoint stands at index 16384. Bytes put in at or just after it can
// join it into the character before: a combining mark typed there, or a
// byte that completes a UTF-8 sequence begun before it (Alt-V Alt-X types
// 0xAD after E4 B8).
TEST(LongLine, BytesThatJoinACheckpointIntoTheCharacterBeforeItMoveItsColumn) {
    struct join_case {
        const char* what;
        std::string line, search;
        int rights;
        std::function<void(editor_harness&)> put;
        long column, end_column;  // after the bytes went in, and at the line's end
    };
    const join_case cases[] = {
        {"a combining mark", std::string(16380, 'a') + "MARK" + std::string(30000, 'c'), "MARK", 4,
         [](editor_harness& h) { h.type("\xcc\x81"); }, 16385, 16384 + 30000 + 1},
        {"a UTF-8 sequence completed", std::string(16383, 'a') + "\xe4\xb8" + std::string(30000, 'c'), "cc", 0,
         [](editor_harness& h) { h.keys({key::alt_v, key::alt_x}); }, 16386, 16385 + 30000 + 1},
    };
    for (const join_case& c : cases) {
        editor_harness h;
        start_with(h, {c.line});
        h.keys({key::alt_s});
        h.type(c.search + "\r");
        press(h, key::right, c.rights);
        c.put(h);
        EXPECT_EQ(read_status(h).column, c.column) << c.what;
        h.keys({key::end});
        EXPECT_EQ(read_status(h).column, c.end_column) << c.what;
    }
}

// The checkpoints of a line that goes (joined onto the line above) go with
// it, and every other listener of the buffer is still told of the join once.
TEST(LongLine, CheckpointsLetGoOfAJoinedLineWithoutUpsettingOtherListeners) {
    struct counter final : change_listener {
        int told = 0;
        void changed(edit_buffer&, const change_op&) override { ++told; }
    };
    editor_harness h;
    start_with(h, {"b", std::string(40000, 'a')});
    h.keys({key::down, key::end, key::up});  // checkpoints on line 2; the cursor after the b
    edit_buffer& b = *h.ed.cur_buffer();
    counter first, second;
    add_listener(b, &first);
    add_listener(b, &second);
    h.keys({key::del});
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.told, 1);
    remove_listener(b, &first);
    remove_listener(b, &second);
    h.keys({key::end});
    EXPECT_EQ(read_status(h).column, 40002);
}

}  // namespace
}  // namespace mivo::testing
