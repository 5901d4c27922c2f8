#include "screen/picker.h"

#include <algorithm>
#include <utility>

#include "core/console.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "core/text_cells.h"
#include "screen/frames.h"
#include "core/video.h"

namespace mivo {

namespace {

std::size_t entry_cost(std::string_view text) { return sizeof(std::string) + text.size() + 1; }

int fold(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Which entries are on the screen and which one is selected. `page` is how
// far bottom may be after top; `matched` counts the characters type-ahead
// has matched so far.
struct pick_view {
    std::size_t n, page;
    std::size_t top = 0, bottom = 0, sel = 0, matched = 0;

    pick_view(std::size_t count, std::size_t page_step) : n(count), page(page_step) { home(); }

    std::size_t last() const { return n - 1; }

    void home() {
        top = sel = matched = 0;
        bottom = std::min(page, last());
    }
    void end() {
        matched = 0;
        sel = bottom = last();
        top = bottom - std::min(page, bottom);
    }
    void up() {
        matched = 0;
        if (sel == 0) return;
        if (sel == top) --top, --bottom;
        --sel;
    }
    void down() {
        matched = 0;
        if (sel == last()) return;
        if (sel == bottom) ++top, ++bottom;
        ++sel;
    }
    void page_up() {
        matched = 0;
        if (sel == bottom) {
            sel = top;
            return;
        }
        const std::size_t step = std::min(page, top);
        top -= step, sel -= step, bottom -= step;
    }
    void page_down() {
        matched = 0;
        if (sel == top) {
            sel = bottom;
            return;
        }
        const std::size_t step = std::min(page, last() - bottom);
        top += step, sel += step, bottom += step;
    }
    // The first entry from the selection on whose character at the matched
    // position is `key` becomes the selection and the view's first row. The
    // view moves on by as many entries as the selection, each end stopping
    // at the last entry. Letters match either case: names on this system
    // are mostly lower case.
    void type_ahead(const pick_list& list, int key) {
        for (std::size_t i = sel; i < n; ++i) {
            const std::string& text = list[i];
            if (matched >= text.size() ||
                fold(static_cast<unsigned char>(text[matched])) != key)
                continue;
            const std::size_t passed = i - sel;
            top = std::min(top + passed, last());
            bottom = std::min(bottom + passed, last());
            sel = i;
            ++matched;
            return;
        }
    }
};

struct list_window {
    int text_col, width, entry_rows;
};

list_window open_list_window(console& con, frame_set& frames, const pick_list& list) {
    std::size_t longest = 0;
    for (std::size_t i = 0; i < list.size(); ++i) longest = std::max(longest, list[i].size());
    const int w = static_cast<int>(std::min<std::size_t>(longest, pick_text_width));
    const int h = static_cast<int>(
        std::min<std::size_t>(list.size() + 2, con.geometry.picker_max_height()));
    const int left = 40 - w / 2 - 2;
    set_frame(frames, frame_picker, 0, left, h, w / 2 + 43, 186, 205, con.attr_popup);
    save_screen(con, frames, frame_picker);
    return {left + 3, w, h - 1};
}

void draw_pick_list(console& con, const list_window& win, const pick_list& list,
                    const pick_view& view) {
    for (int row = 1; row <= win.entry_rows; ++row) {
        for (int col = 0; col < win.width; ++col)
            put_char(con, row, win.text_col + col, ' ', con.attr_popup);
        const std::size_t entry = view.top + static_cast<std::size_t>(row - 1);
        if (entry > view.bottom) continue;
        put_text_end(con, row, win.text_col, win.width, list[entry],
                     entry == view.sel ? con.attr_select : con.attr_popup);
    }
}

// A key that is not a typed character from 128 up (those are text, never
// the extended key of the same code); -1 for those.
int read_pick_key(console& con) {
    const key_event in = get_input(con);
    if (in.typed && in.code > 127) return -1;
    return fold(in.code);
}

}  // namespace

pick_list::pick_list(pick_list&& other) noexcept
    : budget_(other.budget_), texts_(std::move(other.texts_)), taken_(std::exchange(other.taken_, 0)) {}

bool pick_list::add(std::string_view text) {
    const std::size_t cost = entry_cost(text);
    if (!budget_.take(cost)) return false;
    texts_.emplace_back(text);
    taken_ += cost;
    return true;
}

// std::string compares its characters as unsigned bytes.
void pick_list::sort() { std::sort(texts_.begin(), texts_.end()); }

std::optional<std::size_t> pick_from_list(console& con, frame_set& frames, pick_list list,
                                          std::string& out) {
    out.clear();
    if (list.empty()) return std::nullopt;
    hide_cursor(con);
    const list_window win = open_list_window(con, frames, list);
    pick_view view(list.size(), static_cast<std::size_t>(con.geometry.picker_page_step()));
    std::optional<std::size_t> chosen;
    for (bool done = false; !done;) {
        draw_pick_list(con, win, list, view);
        const int key = read_pick_key(con);
        if (key >= 0x21 && key <= 0x5A) view.type_ahead(list, key);
        switch (key) {
        case key::enter:
            chosen = view.sel;
            out = list[view.sel];
            done = true;
            break;
        case key::esc: done = true; break;
        case key::home: view.home(); break;
        case key::end: view.end(); break;
        case key::up: view.up(); break;
        case key::down: view.down(); break;
        case key::pgup: view.page_up(); break;
        case key::pgdn: view.page_down(); break;
        default: break;
        }
    }
    // The frame may cover the message row: give it back before the message.
    restore_screen(con, frames, frame_picker);
    show_message(con, msg::help_hint);
    return chosen;
}

}  // namespace mivo
