#include "view/columns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/console.h"
#include "platform/utf8_char.h"
#include "text/buffer.h"
#include "view/text_screen.h"

namespace mivo {

namespace {

constexpr text_index no_index{std::numeric_limits<int>::max()};
constexpr display_col no_col{std::numeric_limits<int>::max()};

// How many bytes from `at` on, `most` at most, are one column each with
// nothing to decode: anything but a tab in code page 437; ASCII but a tab
// in UTF-8, less the last one before a byte beyond ASCII (which may carry
// combining marks). Only the bytes asked about are looked at (and the one
// after them), so that a walk a step at a time along a long line costs the
// steps, not the line.
std::size_t plain_run(const column_rules& rules, std::string_view line, std::size_t at, std::size_t most) {
    const char* s = line.data() + at;
    const std::size_t n = std::min(line.size() - at, most == SIZE_MAX ? most : most + 1);
    if (!rules.utf8) {
        const void* tab = std::memchr(s, '\t', n);
        return std::min(tab ? static_cast<std::size_t>(static_cast<const char*>(tab) - s) : n, most);
    }
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    for (; k + 16 <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        const unsigned special = static_cast<unsigned>(_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, tab)));
        if (special) {
            k += static_cast<std::size_t>(__builtin_ctz(special));
            break;
        }
    }
#endif
    while (k < n && static_cast<unsigned char>(s[k]) < 0x80 && s[k] != '\t') ++k;
    if (k > 0 && k < n && static_cast<unsigned char>(s[k]) >= 0x80) --k;
    return std::min(k, most);
}

}  // namespace

column_rules rules_of(const console& con) { return {con.utf8_text, con.tab_width}; }

int tab_cells(const column_rules& rules, display_col col) {
    const int p = col.value() + 1;  // positions count from 1
    return rules.tab_width - p % rules.tab_width;
}

namespace {

column_point walk(const column_rules& rules, std::string_view line, column_point from, text_index index,
                  display_col col, column_point* last_start) {
    auto i = static_cast<std::size_t>(from.index.value());
    int c = from.col.value();
    const std::size_t n = line.size();
    while (i < n && static_cast<int>(i) < index.value() && c < col.value()) {
        const std::size_t most = std::min<std::size_t>(static_cast<std::size_t>(index.value()) - i,
                                                       static_cast<std::size_t>(col.value() - c));
        const std::size_t k = plain_run(rules, line, i, most);
        if (k > 0) {
            if (last_start) *last_start = {text_index(static_cast<int>(i + k - 1)), display_col(c + static_cast<int>(k) - 1)};
            i += k;
            c += static_cast<int>(k);
            continue;
        }
        int width = 1;
        std::size_t size = 1;
        if (line[i] == '\t') {
            width = tab_cells(rules, display_col(c));
        } else if (rules.utf8) {
            const text_char ch = utf8_char_at(line.data() + i, line.data() + n);
            width = ch.width;
            size = static_cast<std::size_t>(ch.size);
        }
        if (last_start) *last_start = {text_index(static_cast<int>(i)), display_col(c)};
        i += size;
        c += width;
    }
    return {text_index(static_cast<int>(i)), display_col(c)};
}

}  // namespace

column_point walk_columns(const column_rules& rules, std::string_view line, column_point from, text_index index,
                          display_col col) {
    return walk(rules, line, from, index, col, nullptr);
}

display_col display_column(const column_rules& rules, std::string_view line, text_index index) {
    return walk(rules, line, {}, index, no_col, nullptr).col;
}

text_index index_at(const column_rules& rules, std::string_view line, display_col column) {
    return walk(rules, line, {}, no_index, column, nullptr).index;
}

// ---- checkpoints ----

column_cache::~column_cache() { forget(); }

void column_cache::forget() {
    if (buffer_) remove_listener(*buffer_, this);
    buffer_ = nullptr;
    buffer_id_ = 0;
    points_.clear();
}

void column_cache::drop_line() {
    no_ = 0;
    points_.clear();
}

void column_cache::follow(edit_buffer& b) {
    if (buffer_ != &b || buffer_id_ != b.id()) {
        forget();
        buffer_ = &b;
        buffer_id_ = b.id();
        add_listener(b, this);
    }
    drop_line();
}

column_point column_cache::before(const column_rules& rules, edit_buffer& b, std::int32_t no, text_index index,
                                  display_col col) {
    const std::string_view line = b.line(no);
    if (line.size() < 2u * checkpoint_bytes) return {};
    if (buffer_ != &b || buffer_id_ != b.id() || no_ != no || rules_.utf8 != rules.utf8 ||
        rules_.tab_width != rules.tab_width) {
        follow(b);
        no_ = no;
        rules_ = rules;
    }
    if (points_.empty()) points_.push_back({});
    const auto reached = [&](const column_point& p) { return p.index <= index && p.col <= col; };
    // Checkpoints on the way to the place asked for, a step at a time.
    while (reached(points_.back()) && static_cast<std::size_t>(points_.back().index.value()) + checkpoint_bytes < line.size()) {
        const column_point& last = points_.back();
        const column_point next = walk(rules, line, last, last.index + checkpoint_bytes, no_col, nullptr);
        // Clear of the line's end (changed() keeps it so): what a join puts
        // after the end cannot join a checkpoint into another character.
        if (next.index <= last.index || static_cast<std::size_t>(next.index.value()) + clear_bytes > line.size())
            break;
        points_.push_back(next);
    }
    const auto after = std::find_if(points_.begin(), points_.end(), [&](const column_point& p) { return !reached(p); });
    return after == points_.begin() ? column_point{} : *(after - 1);
}

void column_cache::changed(edit_buffer& b, const change_op& made) {
    if (&b != buffer_) return;
    // Bytes put in or taken out at `at` may make the ones just before it part
    // of another character (a mark joins the character before it, a UTF-8
    // sequence of up to four bytes is completed or cut): only checkpoints
    // clear of that stay, and so all stay clear of the line's end.
    const auto keep_clear_of = [&](int at) {
        std::erase_if(points_, [at](const column_point& p) { return p.index.value() + clear_bytes > at; });
    };
    switch (made.kind) {
    case op_kind::chars:
        if (made.no == no_) keep_clear_of(made.at);
        break;
    case op_kind::split:
        if (made.no == no_) keep_clear_of(made.at);
        else if (made.no < no_) ++no_;
        break;
    case op_kind::join:
        if (made.no + 1 == no_) drop_line();
        else if (made.no + 1 < no_) --no_;
        break;
    case op_kind::link:
        if (made.no <= no_) no_ += made.count;
        break;
    case op_kind::unlink:
        if (made.no <= no_ && no_ < made.no + made.count) drop_line();
        else if (made.no + made.count <= no_) no_ -= made.count;
        break;
    case op_kind::end: break;
    }
}

void column_cache::buffer_gone(edit_buffer& b) {
    if (&b != buffer_) return;
    buffer_ = nullptr;
    buffer_id_ = 0;
    points_.clear();
}

// ---- through the screen's checkpoints ----

display_col display_column(text_screen& screen, edit_buffer& b, std::int32_t no, text_index index) {
    const column_rules rules = rules_of(screen);
    const column_point from = screen.columns.before(rules, b, no, index, no_col);
    return walk(rules, b.line(no), from, index, no_col, nullptr).col;
}

text_index index_at(text_screen& screen, edit_buffer& b, std::int32_t no, display_col column) {
    const column_rules rules = rules_of(screen);
    const column_point from = screen.columns.before(rules, b, no, no_index, column);
    return walk(rules, b.line(no), from, no_index, column, nullptr).index;
}

column_point drawing_start(text_screen& screen, edit_buffer& b, std::int32_t no, display_col col) {
    const column_rules rules = rules_of(screen);
    const column_point from = screen.columns.before(rules, b, no, no_index, col);
    column_point last = from;
    const column_point stop = walk(rules, b.line(no), from, no_index, col, &last);
    return stop.col > col ? last : stop;
}

}  // namespace mivo
