// The three ways of counting along a line, as types that do not mix:
//
//   text_index   a byte of the line's text, from 0 (a tab is one byte, a
//                UTF-8 character one to four)
//   display_col  a column of the line as shown, tabs expanded and wide
//                characters two columns, from 0: where a byte stands
//                before the window scrolls
//   screen_col   a column of the screen, from 0 (display column less the
//                view's horizontal scroll)
//
// Within one kind, positions move by plain counts (an index plus 3 is an
// index; two indices are 5 apart); across kinds only the conversions below
// and view/window.h's mapping (display_column, index_at) go, so that a byte
// index where a column was meant no longer compiles. value() gives the
// number itself where a plain count is wanted (a length, a primitive's
// argument).
#pragma once

#include <compare>

namespace mivo {

template <class Kind>
class position {
public:
    constexpr position() = default;
    constexpr explicit position(int n) : n_(n) {}

    constexpr int value() const { return n_; }

    constexpr position& operator+=(int d) { n_ += d; return *this; }
    constexpr position& operator-=(int d) { n_ -= d; return *this; }
    constexpr position& operator++() { ++n_; return *this; }
    constexpr position& operator--() { --n_; return *this; }
    friend constexpr position operator+(position p, int d) { return position(p.n_ + d); }
    friend constexpr position operator-(position p, int d) { return position(p.n_ - d); }
    friend constexpr int operator-(position a, position b) { return a.n_ - b.n_; }
    constexpr auto operator<=>(const position&) const = default;

private:
    int n_ = 0;
};

using text_index = position<struct text_index_kind>;
using display_col = position<struct display_col_kind>;
using screen_col = position<struct screen_col_kind>;

// The display column at screen column c of a view scrolled by `scroll`.
constexpr display_col shown_at(display_col scroll, screen_col c) {
    return display_col(scroll.value() + c.value());
}
// The screen column of display column d in a view scrolled by `scroll`.
constexpr screen_col on_screen(display_col d, display_col scroll) {
    return screen_col(d.value() - scroll.value());
}
// The scroll that shows display column d at screen column c.
constexpr display_col scroll_showing(display_col d, screen_col c) {
    return display_col(d.value() - c.value());
}

}  // namespace mivo
