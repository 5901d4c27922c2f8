// The list window the pickers share: a pop-up of texts at the middle of the
// top of the screen, moved through with the cursor keys or by typing the
// first characters of a text.
//
//        col 40 - w/2 - 2                col w/2 + 43
//   row 0     +================================+
//   row 1     |  text                          |     w: the longest text,
//   ...       |  selected text  (attr_select)  |        at most 73 shown
//   row h     +================================+     h: n + 2, at most rows - 2
//
// Texts are drawn cell by cell as glyphs, so any byte of a name shows as its
// character; a text longer than the window is shown by its end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_budget.h"

namespace mivo {

struct console;
struct frame_set;

// The entries of one list, counted against the editor's memory budget for as
// long as the list lives.
class pick_list {
public:
    explicit pick_list(memory_budget& budget) : budget_(budget) {}
    ~pick_list() { budget_.give(taken_); }
    pick_list(const pick_list&) = delete;
    pick_list& operator=(const pick_list&) = delete;
    pick_list(pick_list&& other) noexcept;

    // False (and nothing added) when the budget cannot cover the entry.
    bool add(std::string_view text);
    // Ascending byte order (unsigned), a text that is a prefix of another first.
    void sort();

    std::size_t size() const { return texts_.size(); }
    bool empty() const { return texts_.empty(); }
    const std::string& operator[](std::size_t i) const { return texts_[i]; }

private:
    memory_budget& budget_;
    std::vector<std::string> texts_;
    std::size_t taken_ = 0;
};

// The most characters of a text the window shows.
inline constexpr int pick_text_width = 73;

// Shows the list in frame_picker and lets the user choose: the chosen entry's
// place in the list, with its text in `out`; nothing (out empty) when the
// user left with Esc or the list is empty. The list is freed either way. The
// window under the frame wants drawing again afterwards.
std::optional<std::size_t> pick_from_list(console& con, frame_set& frames, pick_list list,
                                          std::string& out);

}  // namespace mivo
