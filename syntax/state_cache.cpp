/*
 * Keeps the start state of each line and repairs it after edits. Edit reports first shift the
 * stored states and the marks alike, then mark the lines whose start may have changed; nothing is
 * highlighted at that point. step does the repair, one line per call, at the first mark or else
 * just past the stored states. states_for_rows calls it within a budget before a screen is drawn
 * and falls back on a look-back, while idle_step calls it until a key waits. Lines count from 1
 * here, states_ from 0.
 */
#include "syntax/state_cache.h"

#include <algorithm>

namespace mivo {

syntax_state_cache::syntax_state_cache(syntax_highlighter& highlighter, const syntax_lines& lines,
                                       state_cache_limits limits)
    : highlighter_(highlighter), lines_(lines), limits_(limits) {}

// ---- what the store reports ------------------------------------------------

void syntax_state_cache::mark(std::int32_t first, std::int32_t last) {
    // Line 1 always starts in the first line's state.
    marks_.mark(std::max(first, 2), std::min(last, states_.size()));
}

// A line's start state depends only on the lines before it, so the changed line keeps its own and
// the next one is checked.
void syntax_state_cache::chars_changed(std::int32_t line) { mark(line + 1, line + 1); }

void syntax_state_cache::line_split(std::int32_t line) {
    if (line < states_.size()) {
        // Puts in a provisional state for the new line + 1, copied from the old one, which moves
        // to line + 2. Both are marked below, as the text before each has changed. When no state
        // is stored past `line`, nothing has to shift.
        states_.insert(line, 1, states_.get(line));
        marks_.lines_inserted(line + 1, 1);
    }
    mark(line + 1, line + 2);
}

void syntax_state_cache::lines_joined(std::int32_t line) {
    if (line < states_.size()) {
        states_.erase(line, 1);
        marks_.lines_removed(line + 1, 1);
    }
    mark(line + 1, line + 1);
}

void syntax_state_cache::lines_inserted(std::int32_t before, std::int32_t count) {
    if (count <= 0 || before < 1 || before > states_.size()) return;
    // The first line put in starts where the line it went before started;
    // that line's state moves on with it, to be checked.
    const bool was_marked = marks_.marked(before);
    states_.insert(before - 1, count, states_.get(before - 1));
    marks_.lines_inserted(before, count);
    if (was_marked) mark(before, before);
    mark(before + 1, before + count);
}

void syntax_state_cache::lines_removed(std::int32_t from, std::int32_t count) {
    if (count <= 0 || from < 1 || from > states_.size()) return;
    // The line that comes to stand at `from` starts where the first removed
    // one started: that state stays, and the states of the others go.
    states_.erase(from, count);
    marks_.lines_removed(from + 1, count);
    mark(from + 1, from + 1);
}

void syntax_state_cache::clear() {
    states_.clear();
    marks_.clear();
}

void syntax_state_cache::fit_line_count() {
    const std::int32_t count = lines_.line_count();
    if (states_.size() <= count) return;
    states_.truncate(count);
    marks_.drop_after(count);
}

// ---- working states out ----------------------------------------------------

std::int32_t syntax_state_cache::exact_through() const {
    return marks_.empty() ? states_.size() : marks_.first() - 1;
}

std::size_t syntax_state_cache::cost(std::int32_t line) const {
    const std::size_t bytes = lines_.line_text(line).size();
    return 16 + (bytes > long_line_bytes ? 0 : bytes);  // a long line is not highlighted
}

// The line before `next` precedes every mark, so its stored state is exact and the result is too.
// Repairing must come first: a state appended while a mark remained would rest on a doubtful one.
std::int64_t syntax_state_cache::step() {
    const std::int32_t computed = states_.size();
    const std::int32_t next = marks_.empty() ? computed + 1 : marks_.first();
    if (next > lines_.line_count()) return -1;
    if (next == 1) {
        states_.push_back(first_line_state);
        return 0;
    }
    const std::string_view before = lines_.line_text(next - 1);
    const syntax_state found = highlighter_.end_state(before, states_.get(next - 2));
    if (next == computed + 1) {
        states_.push_back(found);
    } else {
        marks_.unmark_first();
        // A changed state passes the doubt on to the next line; an equal one ends the chain here.
        if (states_.get(next - 1) != found) {
            states_.set(next - 1, found);
            mark(next + 1, next + 1);
        }
    }
    return static_cast<std::int64_t>(before.size() > long_line_bytes ? 0 : before.size());
}

std::int32_t syntax_state_cache::look_back_start(std::int32_t first) const {
    // Going back further than the last exact line gains nothing. With 200 lines allowed and a
    // screen at 1000, exact states through 950 start it at 950, and through 100 at 800.
    const std::int32_t floor = std::max(1, exact_through());
    std::int32_t line = first, lines = 0;
    std::size_t bytes = 0;
    while (line > floor && lines < limits_.look_back_lines && bytes < limits_.look_back_bytes) {
        --line;
        ++lines;
        bytes += cost(line);
    }
    return line;
}

bool syntax_state_cache::states_for_rows(std::int32_t first, std::int32_t count,
                                         std::vector<syntax_state>& states) {
    states.clear();
    fit_line_count();
    first = std::max(first, 1);
    const std::int32_t last =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{first} + count - 1, lines_.line_count()));
    if (count <= 0 || first > last) return true;
    // Exact states as far as a look-back's work reaches.
    std::int64_t lines_left = std::int64_t{limits_.look_back_lines} + (last - first + 1);
    std::int64_t bytes_left = static_cast<std::int64_t>(limits_.look_back_bytes);
    // The last row's text is left out, since its start state needs only the lines before it.
    for (std::int32_t line = first; line < last; ++line) bytes_left += static_cast<std::int64_t>(cost(line));
    // Carrying the states on past the computed ones cannot get there: go
    // straight to the look-back.
    if (last - states_.size() > lines_left) lines_left = 0;
    while (exact_through() < last && lines_left-- > 0 && bytes_left > 0) {
        const std::int64_t bytes = step();
        if (bytes < 0) break;
        bytes_left -= 16 + bytes;
    }
    if (exact_through() >= last) {
        for (std::int32_t line = first; line <= last; ++line) states.push_back(states_.get(line - 1));
        return true;
    }
    // Beyond them, from the look-back: its state as stored, if any.
    const std::int32_t start = look_back_start(first);
    const bool exact = start == 1 || start <= exact_through();
    syntax_state state = start == 1 ? first_line_state
                         : start <= states_.size() ? states_.get(start - 1)
                                                   : first_line_state;
    // These states go to the caller only; states_ keeps just what step worked out.
    for (std::int32_t line = start; line <= last; ++line) {
        if (line >= first) states.push_back(state);
        if (line < last) state = highlighter_.end_state(lines_.line_text(line), state);
    }
    return exact;
}

syntax_state_cache::idle_result syntax_state_cache::idle_step(std::int32_t max_lines,
                                                              const std::function<bool()>& key_waiting) {
    idle_result result;
    fit_line_count();
    const auto waiting = [&] { return key_waiting && key_waiting(); };
    std::int32_t lines_unasked = 0;
    std::int64_t bytes_unasked = 0;
    if (!waiting()) {
        while (result.lines < max_lines) {
            const std::int64_t bytes = step();
            if (bytes < 0) break;
            ++result.lines;
            bytes_unasked += bytes;
            // Asking can cost more than a short line's work, so both counters start over after
            // each question, and long lines bring the next one sooner.
            if (++lines_unasked >= limits_.key_check_lines ||
                bytes_unasked >= static_cast<std::int64_t>(limits_.key_check_bytes)) {
                lines_unasked = 0;
                bytes_unasked = 0;
                if (waiting()) break;
            }
        }
    }
    // Taken from the marks and the line count, so it also holds when max_lines or a key ended the
    // loop just as the work was done.
    result.finished = exact_through() >= lines_.line_count();
    return result;
}

}  // namespace mivo
