// What the store's stream driver keeps between operations
// (tests/support/store_stream_driver.h): the store, its two buffer slots
// with their models, the views, the open undo groups, runs of lines out of
// the buffers and the bytes taken from the budget. Shared by the operations
// (store_stream_driver.cpp) and the checks (store_stream_checks.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/memory_budget.h"
#include "support/store_model.h"
#include "support/store_stream_driver.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/change_listener.h"
#include "text/history.h"
#include "text/store.h"
#include "text/view.h"

namespace mivo::testing {

// The stream's bytes one at a time; past the end every byte is 0.
class byte_source {
public:
    explicit byte_source(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool empty() const { return at_ >= bytes_.size(); }
    std::size_t position() const { return at_; }
    unsigned next() { return at_ < bytes_.size() ? bytes_[at_++] : 0u; }
    // A number from 0 to n - 1 (n >= 1), from as many bytes as n needs.
    std::int32_t below(std::int64_t n);

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The driver's views, and the marks' names in buffer_model::marks: a view's
// cursor and first line (view number driver_views is the view the buffer
// was last shown with), then the block's two ends.
inline constexpr int driver_views = 2;
inline constexpr int cursor_mark(int view) { return 2 * view; }
inline constexpr int top_mark(int view) { return 2 * view + 1; }
inline constexpr int anchor_mark = top_mark(driver_views) + 1;
inline constexpr int block_end_mark = anchor_mark + 1;

// Keeps what a buffer's listener is told, payloads copied, until the driver
// carries it out on its models.
class told_changes final : public change_listener {
public:
    struct told {
        change_op op;
        std::string payload;
    };
    void changed(edit_buffer&, const change_op& op) override { made.push_back({op, std::string(op.payload)}); }
    std::vector<told> made;
};

struct buffer_slot {
    edit_buffer* b = nullptr;  // null while the buffer could not be opened again
    buffer_model model;        // the driver's changes, and what replays are told
    buffer_model journal;      // what the listener is told, alone
    told_changes listener;
    steps_model undo, redo;    // the text each step of the history gives back
    bool modified = false;
    bool pristine = true;
    bool unsaved = false;
    std::optional<file_reading> reading;
};

// A run of lines out of every buffer, with the lines it holds.
struct held_run {
    line_run run;
    std::vector<plain_line> lines;
};

struct store_stream_driver::state {
    explicit state(std::uint64_t spare);
    ~state();

    buffer_slot* current_slot();
    void count_result(bool done) { ++(done ? changes_done : changes_refused); }
    void open_group(undo_group::start how);
    void close_group() { groups.pop_back(); }

    memory_budget budget;
    text_store store{budget};
    std::array<buffer_slot, 2> slots;
    std::array<text_view, driver_views> views;
    std::vector<std::unique_ptr<undo_group>> groups;  // innermost last
    std::vector<held_run> held;
    std::vector<std::size_t> squeezed;  // bytes taken from the budget, as taken
    int current = 0;
    std::uint64_t serial;  // what the store's step serial should be

    std::string what;   // the operation being carried out, for a report
    std::string fault;  // what it found wrong itself
    std::deque<std::string> recent;
    std::array<model_lines, 2> before;  // each buffer's text before the operation
    std::uint64_t operations = 0, changes_done = 0, changes_refused = 0;
};

// Carries out one operation and checks everything after it; the fault
// found, with the operations before it, or empty.
std::string carry_out(store_stream_driver::state& s, std::size_t byte, const std::function<void()>& operation);
// Removes slot k's buffer, when it has one.
void close_slot(store_stream_driver::state& s, int k);
// A buffer of one empty line in slot k (none when the budget cannot hold
// it), its models at their start.
void open_slot(store_stream_driver::state& s, int k);

// The models compare by text, not by the lines' shared strings.
bool same_text(const model_lines& a, const model_lines& b);

// The slot's buffer was changed: it counts as modified, unless a file is
// being read into it, is no longer pristine and differs from its file.
void count_change(buffer_slot& slot);
// Carries out on the slot's journal (and with `replayed`, on its model too)
// what its listener was told; a fault when a change does not fit.
std::string follow_told(buffer_slot& slot, bool replayed);
// Brings the slot's model of the history up to its buffer's: steps given
// back for memory go, a new step keeps the text it will give back (`before`
// the operation); a fault when the history did what no operation can.
std::string follow_history(buffer_slot& slot, const model_lines& before);
// The first check after an operation that does not hold, or empty.
std::string store_fault(store_stream_driver::state& s);

}  // namespace mivo::testing
