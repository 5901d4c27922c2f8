// The operations of the store's stream driver on what points into the
// buffers and on the store itself (tests/support/store_stream_driver.h):
// views and block marks, buffers switched and opened again, detached chains
// freed, bytes taken from the budget.
#include <iterator>

#include "support/store_stream_ops.h"

namespace mivo::testing {

using state = store_stream_driver::state;
using std::to_string;

namespace {

buffer_slot* slot_of(state& s, const edit_buffer* b) {
    for (buffer_slot& slot : s.slots)
        if (b && slot.b == b) return &slot;
    return nullptr;
}

void forget_view(state& s, const text_view& v, int view) {
    if (buffer_slot* slot = slot_of(s, v.buffer())) {
        slot->model.marks.erase(cursor_mark(view));
        slot->model.marks.erase(top_mark(view));
    }
}

}  // namespace

namespace store_ops {

// View number `view` (driver_views: the buffer's own) goes to a place of
// the current buffer, or takes the other driver view's place.
void move_view(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const int view = static_cast<int>(in.below(driver_views + 1));
    if (view < driver_views && in.next() % 4 == 0) {
        const text_view& other = s.views[1 - view];
        forget_view(s, s.views[view], view);
        s.views[view] = other;
        if (buffer_slot* to = slot_of(s, other.buffer())) {
            to->model.marks[cursor_mark(view)] = to->model.marks.at(cursor_mark(1 - view));
            to->model.marks[top_mark(view)] = to->model.marks.at(top_mark(1 - view));
        }
        s.what = "view " + to_string(view) + " takes the other's place";
        return;
    }
    text_view& v = view < driver_views ? s.views[view] : b.last_view;
    const std::int32_t no = pick_line(in, b.line_count());
    const std::int32_t top = 1 + in.below(no);
    view_place place;
    place.cur_line_no = no;
    const int index = pick_upto(in, b.length(no));
    place.cur_index = text_index(index);
    place.top_no = top;
    if (v.buffer() != &b) forget_view(s, v, view);
    v.show(b, place);
    slot->model.marks[cursor_mark(view)] = {no, index};
    slot->model.marks[top_mark(view)] = {top, -1};
    s.what = "view " + to_string(view) + " to line " + to_string(no) + " index " + to_string(index);
}

void leave_view(state& s, byte_source& in) {
    const int view = static_cast<int>(in.below(driver_views));
    forget_view(s, s.views[view], view);
    s.views[view].leave();
    s.what = "view " + to_string(view) + " leaves its buffer";
}

void block(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    edit_buffer& b = *slot->b;
    const unsigned how = in.next() % 4;
    const std::int32_t no = pick_line(in, b.line_count());
    if (how == 0) {
        b.block_anchor_no = no;
        slot->model.marks[anchor_mark] = {no, -1};
    } else if (how == 1) {
        b.block_end_no = no;
        slot->model.marks[block_end_mark] = {no, -1};
    } else {
        b.block_anchor_no = b.block_end_no = 0;
        slot->model.marks[anchor_mark] = slot->model.marks[block_end_mark] = {0, -1};
    }
    b.block_on = how < 2;
    s.what = how == 0 ? "block anchor on line " + to_string(no)
                      : how == 1 ? "block end on line " + to_string(no) : "block marks cleared";
}

void switch_buffer(state& s, byte_source&) {
    if (s.slots[1 - s.current].b) s.current = 1 - s.current;
    s.what = "buffer " + to_string(s.current) + " is current";
}

// A buffer goes and a new one comes in its place, sometimes with the budget
// holding just about what the new one takes.
void reopen(state& s, byte_source& in) {
    if (in.next() % 4 != 0) return;
    const int k = static_cast<int>(in.below(2));
    close_slot(s, k);
    const std::uint64_t needs = buffer_cost() + line_cost(8);
    const std::uint64_t leaves[] = {0, line_cost(8), needs - 1, needs};
    const unsigned tight = in.next() % 8;
    const std::uint64_t free = s.budget.free_bytes();
    const std::uint64_t taken = tight < std::size(leaves) && free > leaves[tight] ? free - leaves[tight] : 0;
    s.budget.take(taken);
    open_slot(s, k);
    s.budget.give(taken);
    s.what = "buffer " + to_string(k) + " removed and opened again" + (taken ? " in a squeezed budget" : "") +
             (s.slots[k].b ? "" : ": no memory");
}

void free_held(state& s, byte_source& in) {
    if (s.held.empty()) return;
    const auto i = static_cast<std::size_t>(in.below(static_cast<std::int64_t>(s.held.size())));
    s.held.erase(s.held.begin() + static_cast<std::ptrdiff_t>(i));
    s.what = "a detached run freed";
}

// Takes bytes from the budget as other allocations do, or gives the last
// ones taken back.
void squeeze(state& s, byte_source& in) {
    if (in.next() % 2 == 0 && !s.squeezed.empty()) {
        s.budget.give(s.squeezed.back());
        s.squeezed.pop_back();
        s.what = "budget given back";
        return;
    }
    constexpr std::uint64_t amounts[] = {8, 64, 512, 4096, 65536, 0};
    std::uint64_t bytes = amounts[in.next() % std::size(amounts)];
    if (bytes == 0) bytes = s.budget.free_bytes();  // all that is left
    const bool taken = s.squeezed.size() < 8 && s.budget.take(bytes);
    if (taken) s.squeezed.push_back(bytes);
    s.what = "budget " + to_string(bytes) + " bytes taken" + (taken ? "" : ": refused");
}

}  // namespace store_ops
}  // namespace mivo::testing
