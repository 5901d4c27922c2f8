// Each line's start state for one buffer, so that drawing any screen costs
// the screen's lines and not the file's:
//
//   line      1   2   3   4   5   6   7 ...  V | V+1 ...  line_count
//   states_   0   0   1   1   0   0   0 ...  0 | (never computed)
//   marks_            ^3          ^6             (start may be wrong: an edit)
//
// Lines before the first mark hold exact states (worked out from line 1);
// a marked line's state is worked out again from the line before it, and
// where it comes out as stored the lines after it are right again up to the
// next mark, so typing within a line costs one line. The idle step works
// marks off and then carries the states on past V, a bounded amount at a
// time, until a key is waiting. A screen beyond what is exact starts from a
// bounded look-back instead (its state taken as stored, or the first line's
// where none is), and says that its states are guesses until the idle work
// gets there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "syntax/highlighter.h"
#include "syntax/line_marks.h"
#include "syntax/state_array.h"

namespace mivo {

// The lines the cache reads: a buffer's, by number from 1, as text without
// the line end.
class syntax_lines {
public:
    virtual std::int32_t line_count() const = 0;
    virtual std::string_view line_text(std::int32_t number) const = 0;

protected:
    ~syntax_lines() = default;
};

struct state_cache_limits {
    // How far before a screen highlighting may start when its states are not
    // known, in lines and in bytes of text, whichever comes first.
    std::int32_t look_back_lines = 200;
    std::size_t look_back_bytes = 1 << 20;
    // The idle step asks whether a key is waiting after this many lines, or
    // this many bytes, whichever comes first.
    std::int32_t key_check_lines = 32;
    std::size_t key_check_bytes = 64 * 1024;
};

class syntax_state_cache {
public:
    // The highlighter (whose state numbers the cache keeps) and the lines
    // outlive the cache; a buffer in another language gets a new cache.
    syntax_state_cache(syntax_highlighter& highlighter, const syntax_lines& lines,
                       state_cache_limits limits = {});

    // What the store reports, each after it was made.
    void chars_changed(std::int32_t line);                     // line's text changed
    void line_split(std::int32_t line);                        // line became line and line + 1
    void lines_joined(std::int32_t line);                      // line took line + 1 in
    void lines_inserted(std::int32_t before, std::int32_t count);
    void lines_removed(std::int32_t from, std::int32_t count);
    // Forgets every state (the whole text was replaced).
    void clear();

    // The start states of lines [first, first + count) that exist, into
    // `states`. True when they are exact; false when some come from the
    // look-back, to be drawn again once the idle work has got there.
    bool states_for_rows(std::int32_t first, std::int32_t count, std::vector<syntax_state>& states);

    struct idle_result {
        std::int32_t lines = 0;  // lines worked out
        bool finished = false;   // every line's state is exact
    };
    // Works out at most max_lines lines' states, stopping early when
    // key_waiting says so (asked before the first line and then now and then).
    idle_result idle_step(std::int32_t max_lines, const std::function<bool()>& key_waiting);

    // Lines 1 to this one have exact states.
    std::int32_t exact_through() const;
    std::int32_t computed_lines() const { return states_.size(); }
    std::size_t memory_bytes() const { return states_.memory_bytes(); }

private:
    // Works out one more line's state; the bytes of text it read, or -1
    // when every state is exact.
    std::int64_t step();
    // Marks lines [first, last] as far as states are stored for them.
    void mark(std::int32_t first, std::int32_t last);
    // States past the buffer's end (lines removed without a word) go.
    void fit_line_count();
    // The line where a look-back for `first` starts.
    std::int32_t look_back_start(std::int32_t first) const;
    std::size_t cost(std::int32_t line) const;

    syntax_highlighter& highlighter_;
    const syntax_lines& lines_;
    state_cache_limits limits_;
    state_array states_;  // line n's start state at n - 1
    line_marks marks_;
};

}  // namespace mivo
