// A plain model of one buffer of the line store, for the store's stream
// driver (tests/support/store_stream_driver.h): its lines as strings and
// where each mark registered on it stands, changed by the rules that
// text/change.h promises, with none of the store's code.
//
// Lines are shared strings, so that keeping the text of every undo step
// costs a vector of pointers, not a copy of the text.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/change_log.h"

namespace mivo::testing {

using line_text = std::shared_ptr<const std::string>;  // without its newline
using model_lines = std::vector<line_text>;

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
    void set_lines(model_lines lines) { lines_ = std::move(lines); }
    std::int32_t count() const { return static_cast<std::int32_t>(lines_.size()); }
    const std::string& line(std::int32_t no) const { return *lines_[static_cast<std::size_t>(no - 1)]; }

    // Marks by the driver's names for them.
    std::map<int, mark_spot> marks;

    // What each primitive does to the text and the marks. Each returns false,
    // and changes nothing, when the change does not fit the text.
    bool replace_chars(std::int32_t no, int at, int remove, std::string_view text);
    bool split(std::int32_t no, int at);
    bool join(std::int32_t no);
    bool link(std::int32_t before, const std::vector<std::string>& texts);
    bool unlink(std::int32_t first, std::int32_t count);

    // A change as a buffer's listener is told it (text/change_listener.h).
    bool apply(const change_op& told);

private:
    void shift_after(std::int32_t no, std::int32_t delta);

    model_lines lines_;
};

// The texts of a link's payload: each line's text after its length in two
// bytes, newline included (dropped here). False when it is not of that form.
bool payload_texts(std::string_view payload, std::int32_t count, std::vector<std::string>& texts);

// One direction of a buffer's undo history as the model keeps it: for each
// step the history holds (by its serial), the text it should give back.
struct step_model {
    std::uint64_t serial;
    model_lines text;
};
using steps_model = std::deque<step_model>;

}  // namespace mivo::testing
