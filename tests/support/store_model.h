// A plain model of one buffer of the line store, for the store's stream
// driver (tests/support/store_stream_driver.h): its lines as strings with
// their ends and where each mark registered on it stands, changed by the
// rules that text/change.h promises, with none of the store's code.
//
// Lines are shared strings, so that keeping the text of every undo step
// costs a vector of pointers, not a copy of the text.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/change_log.h"
#include "text/line_end.h"

namespace mivo::testing {

struct model_line {
    std::shared_ptr<const std::string> text;  // without its end
    line_end end = line_end::lf;
};
using model_lines = std::vector<model_line>;

// A line's text and end as plain values (what the driver makes and links).
struct plain_line {
    std::string text;
    line_end end = line_end::lf;
    bool operator==(const plain_line&) const = default;
};
// For a test's failure report: the text (the first 40 bytes) and its end.
void PrintTo(const plain_line& line, std::ostream* out);

// Where a mark stands: its line's number (0: on no line) and, for a mark
// that keeps one, the index into it (-1: it keeps none).
struct mark_spot {
    std::int32_t no = 0;
    int index = -1;
    bool operator==(const mark_spot&) const = default;
};

class buffer_model {
public:
    buffer_model();

    const model_lines& lines() const { return lines_; }
    std::int32_t count() const { return static_cast<std::int32_t>(lines_.size()); }
    const std::string& line(std::int32_t no) const { return *lines_[static_cast<std::size_t>(no - 1)].text; }
    line_end end(std::int32_t no) const { return lines_[static_cast<std::size_t>(no - 1)].end; }
    // The end new lines get (the buffer's new_end()).
    line_end new_end = line_end::lf;

    // Marks by the driver's names for them.
    std::map<int, mark_spot> marks;

    // What each primitive does to the text and the marks. Each returns false,
    // and changes nothing, when the change does not fit the text.
    bool replace_chars(std::int32_t no, int at, int remove, std::string_view text);
    bool split(std::int32_t no, int at);
    bool split(std::int32_t no, int at, line_end first_end);
    bool join(std::int32_t no);
    bool set_end(std::int32_t no, line_end end);
    // As link_lines does it: a line without an end is given new_end where
    // another line would follow it.
    bool link(std::int32_t before, std::vector<plain_line> lines);
    bool unlink(std::int32_t first, std::int32_t count);

    // A change as a buffer's listener is told it (text/change_listener.h):
    // carried out as told, with no end given by the rules.
    bool apply(const change_op& told);

private:
    void shift_after(std::int32_t no, std::int32_t delta);
    bool insert(std::int32_t before, const std::vector<plain_line>& lines);

    model_lines lines_;
};

// The leftmost match of a search text in a line at or after start, byte by
// byte (fold: a to z match A to Z); a text ending in a newline matches only
// where its other bytes end the line, one with a newline elsewhere nowhere.
// -1 when there is none. What the store's line scanner must find.
int model_find(std::string_view line, std::string_view pattern, int start, bool fold);
// Where a search from line `first` at `start` stops, as line_matcher's
// find_in_lines has it, looking line by line: the line of the first match
// among `count` lines at most (up: the lines before), or the last line
// looked at with index -1. line(no) gives line no's bytes.
template <class Line>
mark_spot model_search(const Line& line, std::int32_t line_count, std::string_view pattern, bool fold,
                       std::int32_t first, int start, bool up, std::int32_t count) {
    mark_spot stop{first, -1};
    for (std::int32_t moved = 0; moved < count; ++moved) {
        stop.no = first + (up ? -moved : moved);
        stop.index = model_find(line(stop.no), pattern, moved == 0 ? start : 0, fold);
        if (stop.index >= 0 || stop.no == (up ? 1 : line_count)) break;
    }
    return stop;
}

// The lines of a link's payload (text/change.h's line_texts). False when it
// is not of that form.
bool payload_lines(std::string_view payload, std::int32_t count, std::vector<plain_line>& lines);

// One direction of a buffer's undo history as the model keeps it: for each
// step the history holds (by its serial), the text it should give back.
struct step_model {
    std::uint64_t serial;
    model_lines text;
};
using steps_model = std::deque<step_model>;

}  // namespace mivo::testing
