/*
 * Keeps a set of line numbers as sorted runs and adjusts it as lines are inserted, removed or cut
 * off at the end. Every change leaves the runs ordered and at least one unmarked line apart, which
 * the binary searches in marked and mark rely on.
 */
#include "syntax/line_marks.h"

#include <algorithm>

namespace mivo {

// Only the last run that starts at or before `line` can hold it, so one comparison after the
// search settles it.
bool line_marks::marked(std::int32_t line) const {
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), line,
                                        [](std::int32_t n, const run& r) { return n < r.first; });
    return after != runs_.begin() && std::prev(after)->last >= line;
}

void line_marks::mark(std::int32_t first, std::int32_t last) {
    if (first > last) return;
    // The runs that touch or overlap [first, last] become one.
    auto from = std::lower_bound(runs_.begin(), runs_.end(), first,
                                 [](const run& r, std::int32_t n) { return r.last + 1 < n; });
    auto to = from;
    // With [12, 12] and [40, 1039], marking 13 to 39 touches both, and the three become [12,
    // 1039].
    while (to != runs_.end() && to->first <= last + 1) {
        first = std::min(first, to->first);
        last = std::max(last, to->last);
        ++to;
    }
    from = runs_.erase(from, to);
    runs_.insert(from, run{first, last});
}

void line_marks::unmark_first() {
    if (runs_.empty()) return;
    if (runs_.front().first == runs_.front().last)
        runs_.erase(runs_.begin());
    else
        ++runs_.front().first;
}

// The new lines themselves stay unmarked: 10 lines put in before 50 turn [40, 1039] into [40, 49]
// and [60, 1049].
void line_marks::lines_inserted(std::int32_t line, std::int32_t count) {
    if (count <= 0) return;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        run& r = runs_[i];
        if (r.last < line) continue;
        if (r.first < line) {  // the run is cut where the lines went in
            const run tail{line + count, r.last + count};
            r.last = line - 1;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            // Steps over the tail, which has been moved already. `r` must not be used after the
            // insert, which may reallocate the vector.
            ++i;
            continue;
        }
        r.first += count;
        r.last += count;
    }
}

void line_marks::lines_removed(std::int32_t line, std::int32_t count) {
    if (count <= 0) return;
    const std::int32_t end = line + count;  // first line after the removed ones
    std::vector<run> kept;
    kept.reserve(runs_.size());
    for (run r : runs_) {
        if (r.last < line) {
            kept.push_back(r);
            continue;
        }
        // What is left of the run before and after the removed lines.
        const std::int32_t first = r.first < line ? r.first : std::max(r.first, end) - count;
        // Removing 100 to 109 turns [105, 120] into [100, 110], while [102, 105] gives first 100
        // and last 99 and is dropped.
        const std::int32_t last = r.last >= end ? r.last - count : line - 1;
        if (first > last) continue;
        // Runs on either side of the removed lines can now touch: without 100 to 109, [90, 99] and
        // [110, 115] become [90, 105].
        if (!kept.empty() && kept.back().last + 1 >= first)
            kept.back().last = std::max(kept.back().last, last);
        else
            kept.push_back({first, last});
    }
    runs_ = std::move(kept);
}

void line_marks::drop_after(std::int32_t line) {
    while (!runs_.empty() && runs_.back().first > line) runs_.pop_back();
    // The last run left starts at or before `line`, so cutting its end cannot turn it inside out.
    if (!runs_.empty()) runs_.back().last = std::min(runs_.back().last, line);
}

}  // namespace mivo
