/*
 * Decodes bytes into operations and carries them out on the store and its models side by side.
 * Each round notes the texts beforehand, runs one operation, lets journal and step lists follow,
 * and then compares everything; the first fault ends the run. After the bytes are used up, the
 * open groups are closed and each buffer's history is walked. The state lasts as long as the
 * driver, so a further run continues from the text and history left by the last.
 */
#include "support/store_stream_driver.h"

#include <iterator>

#include "support/store_stream_ops.h"

namespace mivo::testing {

using state = store_stream_driver::state;

// Resets everything the slot expects before asking for the buffer. When add_buffer gives none, the
// slot stays closed, with a null b that other code tests for.
void open_slot(state& s, int k) {
    buffer_slot& slot = s.slots[k];
    slot.model = buffer_model();
    slot.journal = buffer_model();
    slot.undo.clear();
    slot.redo.clear();
    slot.modified = slot.unsaved = false;
    slot.pristine = true;
    slot.b = add_buffer(s.store, nullptr);
    if (!slot.b) return;
    // Registered before any operation can touch the buffer; a change missed here would leave the
    // journal behind for good.
    add_listener(*slot.b, &slot.listener);
    slot.model.marks = {{cursor_mark(driver_views), {1, 0}},
                        {top_mark(driver_views), {1, -1}},
                        {anchor_mark, {0, -1}},
                        {block_end_mark, {0, -1}}};
}

namespace {

// One operation of the stream.
using store_operation = void (*)(state& s, byte_source& in);

// What a byte picks; the more often an operation stands here, the more often
// it comes.
constexpr store_operation operation_table[] = {
    store_ops::replace_text, store_ops::replace_text, store_ops::replace_text, store_ops::replace_text,
    store_ops::split, store_ops::split, store_ops::join, store_ops::join, store_ops::link_new,
    store_ops::link_new, store_ops::link_held, store_ops::link_read, store_ops::link_built, store_ops::link_read,
    store_ops::link_built, store_ops::copy, store_ops::set_end, store_ops::new_end,
    store_ops::unlink, store_ops::unlink, store_ops::clear,
    store_ops::undo, store_ops::undo, store_ops::undo, store_ops::redo, store_ops::redo,
    store_ops::replay_squeezed, store_ops::replay_squeezed, store_ops::open_group, store_ops::close_group,
    store_ops::close_group, store_ops::loaded, store_ops::reading, store_ops::search, store_ops::search,
    store_ops::spans, store_ops::move_view, store_ops::move_view, store_ops::leave_view, store_ops::block,
    store_ops::switch_buffer, store_ops::reopen, store_ops::free_held, store_ops::squeeze,
};

// Called before s.what joins the recent ones, so the failing operation is named apart from those
// that led to it.
std::string report(const state& s, const std::string& fault, std::size_t byte) {
    std::string out = fault + " (operation " + std::to_string(s.operations) + " at byte " + std::to_string(byte) +
                      ": " + s.what + "; before it:";
    for (const std::string& what : s.recent) out += " " + what + ";";
    return out + ")";
}

}  // namespace

// Uses no more bytes than n needs: one up to 256, two up to 65536. For n = 1000, the bytes 3 and
// 16 give 3 * 256 + 16 = 784. n must be above 0, as it is the divisor.
std::int32_t byte_source::below(std::int64_t n) {
    std::int64_t pick = next();
    for (std::int64_t reach = 256; reach < n; reach <<= 8) pick = pick << 8 | next();
    return static_cast<std::int32_t>(pick % n);
}

// The serial starts from the store's own, so that the two can be compared for equality after every
// operation.
store_stream_driver::state::state(std::uint64_t spare)
    : budget(2 * (buffer_cost() + line_cost(8)) + spare), serial(store.steps.serial) {
    for (int k = 0; k < 2; ++k) open_slot(*this, k);
}

store_stream_driver::state::~state() {
    // The groups refer to the store, so they end while it is whole.
    groups.clear();
    for (text_view& v : views) v.leave();
    held.clear();
    for (buffer_slot& slot : slots) {
        slot.reading.reset();
        // The buffer holds the address of a listener that lives in the slot, so it has to be taken
        // out before the slot goes.
        if (slot.b) remove_listener(*slot.b, &slot.listener);
    }
}

// Falls over to the other slot, and stays there, when the current one is closed. Null when both
// are, which callers have to handle.
buffer_slot* store_stream_driver::state::current_slot() {
    if (!slots[current].b) current = 1 - current;
    return slots[current].b ? &slots[current] : nullptr;
}

void store_stream_driver::state::open_group(undo_group::start how) {
    // Only an outermost group that asks for a new step moves the serial. Tested before the group
    // is made, since making it raises open_groups.
    if (store.steps.open_groups == 0 && how == undo_group::start::new_step) ++serial;
    groups.push_back(std::make_unique<undo_group>(store, how));
}

void close_slot(state& s, int k) {
    buffer_slot& slot = s.slots[k];
    if (!slot.b) return;
    // Views and the reading let go of the buffer while it still exists; nulling b afterwards marks
    // the slot closed.
    for (text_view& v : s.views)
        if (v.buffer() == slot.b) v.leave();
    slot.reading.reset();
    remove_buffer(s.store, slot.b);
    slot.b = nullptr;
}

// Carries out one operation and checks everything after it.
std::string carry_out(state& s, std::size_t byte, const std::function<void()>& operation) {
    // Copies pointers to the lines, not their text. follow_history needs these for any step the
    // operation adds.
    for (std::size_t k = 0; k < s.slots.size(); ++k) s.before[k] = s.slots[k].model.lines();
    s.what.clear();
    s.fault.clear();
    operation();
    ++s.operations;
    // A fault the operation found itself comes first, and the later checks are then skipped.
    std::string fault = s.fault;
    for (std::size_t k = 0; k < s.slots.size() && fault.empty(); ++k) {
        buffer_slot& slot = s.slots[k];
        if (!slot.b) continue;
        // False, because the operation has already changed the model. One that replays history has
        // to follow its told changes itself, which leaves the list empty here.
        fault = follow_told(slot, false);
        if (fault.empty()) fault = follow_history(slot, s.before[k]);
    }
    if (fault.empty()) fault = store_fault(s);
    if (!fault.empty()) return report(s, fault, byte);
    s.recent.push_back(s.what);
    if (s.recent.size() > 12) s.recent.pop_front();
    return {};
}

store_stream_driver::store_stream_driver(std::uint64_t spare) : s_(std::make_unique<state>(spare)) {}

store_stream_driver::~store_stream_driver() = default;

std::string store_stream_driver::run(std::span<const std::uint8_t> bytes) {
    byte_source in(bytes);
    while (!in.empty()) {
        // Noted before the operation byte is read, so that a report gives the place where the
        // operation starts, not where its arguments end.
        const std::size_t byte = in.position();
        const store_operation op = operation_table[in.next() % std::size(operation_table)];
        if (std::string fault = carry_out(*s_, byte, [&] { op(*s_, in); }); !fault.empty()) return fault;
    }
    while (!s_->groups.empty()) s_->close_group();
    // Runs with no group open. The length of the input stands in as the position, as no byte picks
    // these operations.
    for (int k = 0; k < 2; ++k)
        if (std::string fault = undo_and_redo_all(*s_, k, bytes.size()); !fault.empty()) return fault;
    return {};
}

std::uint64_t store_stream_driver::operations() const { return s_->operations; }
std::uint64_t store_stream_driver::changes_done() const { return s_->changes_done; }
std::uint64_t store_stream_driver::changes_refused() const { return s_->changes_refused; }

// Picks past the last choice start over, so 9 gives the same 3 KiB as 2. The assertion ties the
// list to the count in the header.
std::uint64_t spare_for(std::uint8_t pick) {
    constexpr std::uint64_t spares[] = {300, 1u << 10, 3u << 10, 8u << 10, 32u << 10, 256u << 10, 16u << 20};
    static_assert(std::size(spares) == spare_choices);
    return spares[pick % spare_choices];
}

}  // namespace mivo::testing
