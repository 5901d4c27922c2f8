// What a user reads off the screen about the cursor: where the hardware
// cursor stands, and the status row's figures.
#pragma once

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/buffer_fixture.h"
#include "support/editor_harness.h"

namespace mivo::testing {

struct screen_spot {
    int row, col;
    bool operator==(const screen_spot&) const = default;
};

inline void PrintTo(const screen_spot& s, std::ostream* out) { *out << "row " << s.row << " column " << s.col; }

inline screen_spot cursor_spot(const editor_harness& h) {
    const int address = h.pc.cursor_address();
    const int cols = h.pc.screen_cols();
    return {address / cols, address % cols};
}

// The cell the mouse pointer is drawn on; row -1 while it is hidden.
inline screen_spot pointer_spot(const editor_harness& h) {
    return {h.pc.mouse_cursor_row(), h.pc.mouse_cursor_col()};
}

struct status_figures {
    long line_no, line_count, column, mem;
};

// The figures after "Row:", "/", "Col:" and "MEM:" on the status row.
inline status_figures read_status(const editor_harness& h) {
    const std::string row = h.status_row();
    auto after = [&](const char* label) {
        const auto at = row.find(label);
        return at == std::string::npos ? -1 : std::strtol(row.c_str() + at + std::strlen(label), nullptr, 10);
    };
    return {after("Row:"), after("/"), after("Col:"), after("MEM:")};
}

// Lines "line 1" .. "line n".
inline std::vector<std::string> numbered_lines(int n) {
    std::vector<std::string> lines;
    lines.reserve(n);
    for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// Presses one key n times.
inline void press(editor_harness& h, int code, int times) {
    for (int i = 0; i < times; ++i) h.pc.push_code(code);
    h.run();
}

// A started editor holding these lines, drawn.
inline void start_with(editor_harness& h, const std::vector<std::string>& lines) {
    h.start({"x"});
    fill_buffer(h.ed, lines);
    h.pass();
}

}  // namespace mivo::testing
