// The lines whose cached start state may be wrong: after an edit, the line
// after the edited one (its start is the edited line's end) and any line put
// in. Kept as sorted runs that neither touch nor overlap, since edits come
// in runs (a paste) and in clusters (typing):
//
//   runs_   [12, 12]  [40, 1039]  [5000, 5001]
//
// Line numbers from 1, as the buffer's; the cache works them off from the
// first.
#pragma once

#include <cstdint>
#include <vector>

namespace mivo {

class line_marks {
public:
    bool empty() const { return runs_.empty(); }
    // The first marked line; only when not empty.
    std::int32_t first() const { return runs_.front().first; }
    bool marked(std::int32_t line) const;
    void mark(std::int32_t first, std::int32_t last);
    void unmark_first();
    // `count` lines went in before `line`: marks at or after it move down.
    void lines_inserted(std::int32_t line, std::int32_t count);
    // Lines [line, line + count) left: their marks go, later ones move up.
    void lines_removed(std::int32_t line, std::int32_t count);
    // Marks after `line` go.
    void drop_after(std::int32_t line);
    void clear() { runs_.clear(); }

private:
    struct run {
        std::int32_t first, last;
    };
    std::vector<run> runs_;
};

}  // namespace mivo
