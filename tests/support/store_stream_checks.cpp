// The checks the store's stream driver makes after every operation
// (tests/support/store_stream_driver.h).
#include <cstring>

#include "support/store_stream_state.h"
#include "text/buffer_check.h"
#include "text/store_access.h"

namespace mivo::testing {

namespace {

using state = store_stream_driver::state;

// Cut at 40 bytes to keep a fault readable when lines are long.
std::string shown(std::string_view text) {
    return "\"" + std::string(text.substr(0, 40)) + (text.size() > 40 ? "...\"" : "\"");
}

std::string end_name(line_end end) {
    return end == line_end::lf ? "LF" : end == line_end::crlf ? "CR LF" : "no end";
}

// The first line where the lines and the model differ, or empty.
std::string lines_fault(const line_table& lines, const model_lines& model, const char* whose) {
    // The sizes are compared first, so that the loop below can index the model with the reader's
    // position.
    if (lines.size() != static_cast<std::int32_t>(model.size()))
        return "there are " + std::to_string(lines.size()) + " lines, " + whose + " " + std::to_string(model.size());
    // One walk over the table. The reader counts from 0, the faults from 1 as line numbers do.
    for (line_reader r(lines, 0); !r.done(); r.next()) {
        const model_line& want = model[static_cast<std::size_t>(r.index())];
        if (r.text() != *want.text)
            return "line " + std::to_string(r.index() + 1) + " holds " + shown(r.text()) + ", " + whose + " " +
                   shown(*want.text);
        if (r.end() != want.end)
            return "line " + std::to_string(r.index() + 1) + " ends in " + end_name(r.end()) + ", " + whose + " in " +
                   end_name(want.end);
    }
    return {};
}

std::string lines_fault(const edit_buffer& b, const model_lines& model, const char* whose) {
    return lines_fault(b.lines(), model, whose);
}

std::string spot_fault(const char* what, mark_spot is, mark_spot want) {
    if (is == want) return {};
    return std::string(what) + " is on line " + std::to_string(is.no) + " index " + std::to_string(is.index) +
           ", the model's on line " + std::to_string(want.no) + " index " + std::to_string(want.index);
}

std::string view_fault(const edit_buffer& b, const text_view& v, int view, const buffer_model& model) {
    const auto cursor = model.marks.find(cursor_mark(view));
    const auto top = model.marks.find(top_mark(view));
    // A view that shows another buffer, or none, must have left no mark in this model; one that
    // shows this buffer must have both its cursor and its first line there.
    if (v.buffer() != &b)
        return cursor == model.marks.end() && top == model.marks.end() ? "" : "a view left its buffer";
    if (cursor == model.marks.end() || top == model.marks.end()) return "a view shows a buffer it never went to";
    if (std::string f = spot_fault("a view's cursor", {v.cur_line_no, v.cur_index.value()}, cursor->second); !f.empty())
        return f;
    // The first line is a mark without an index, hence -1 on both sides.
    return spot_fault("a view's first line", {v.top_no, -1}, top->second);
}

std::string marks_fault(const state& s, const buffer_slot& slot) {
    const edit_buffer& b = *slot.b;
    // Each driver view showing the buffer adds its cursor and its first line, so one such view
    // makes 6. A mark left registered after its view went away shows up as a surplus here.
    std::size_t registered = 4;  // the block's ends and the buffer's own view
    for (int v = 0; v < driver_views; ++v) {
        if (s.views[v].buffer() == &b) registered += 2;
        if (std::string f = view_fault(b, s.views[v], v, slot.model); !f.empty()) return f;
    }
    if (store_access::marks(b).size() != registered) return "the buffer has marks registered that no one keeps";
    // The buffer's own view uses the number just past the driver's views for its marks, so the
    // names do not clash.
    if (std::string f = view_fault(b, b.last_view, driver_views, slot.model); !f.empty())
        return "the buffer's own view: " + f;
    // at() relies on open_slot having put both block marks into the model when the buffer was
    // opened.
    if (std::string f = spot_fault("the block anchor", {b.block_anchor_no, -1}, slot.model.marks.at(anchor_mark));
        !f.empty())
        return f;
    return spot_fault("the block end", {b.block_end_no, -1}, slot.model.marks.at(block_end_mark));
}

// held.lines is a separate copy of what went into the run, so a change made elsewhere that reaches
// into the run's text is noticed.
std::string run_fault(const held_run& held) {
    model_lines model;
    for (const plain_line& line : held.lines) model.push_back({std::make_shared<const std::string>(line.text), line.end});
    const std::string f = lines_fault(store_access::lines(held.run), model, "what it was made of");
    return f.empty() ? "" : "a detached run changed: " + f;
}

// What the budget should count: every buffer's record, lines and history,
// the detached runs and what was taken away.
std::string budget_fault(const state& s) {
    // Compared for equality, so a charge not given back and a charge forgotten both count as
    // faults. A slot without a buffer costs nothing.
    std::uint64_t want = 0;
    for (const buffer_slot& slot : s.slots)
        if (slot.b) want += buffer_cost() + lines_cost(slot.b->lines()) + history_bytes(*slot.b);
    for (const held_run& held : s.held) want += lines_cost(store_access::lines(held.run));
    for (const std::size_t bytes : s.squeezed) want += bytes;
    if (s.budget.used() == want) return {};
    return "the budget counts " + std::to_string(s.budget.used()) + " bytes used, what exists costs " +
           std::to_string(want);
}

// The buffer's own rules are checked first, and the text before the marks, so that the fault
// reported is the most basic one. The text is compared twice: with the model, which the operations
// change, and with the journal, which only the listener's reports change.
std::string slot_fault(const state& s, const buffer_slot& slot) {
    const edit_buffer& b = *slot.b;
    if (std::string f = buffer_fault(b); !f.empty()) return f;
    if (std::string f = lines_fault(b, slot.model.lines(), "the model's"); !f.empty()) return f;
    if (std::string f = lines_fault(b, slot.journal.lines(), "the told changes'"); !f.empty())
        return "what the listener was told does not make the text: " + f;
    if (std::string f = marks_fault(s, slot); !f.empty()) return f;
    if (b.modified() != slot.modified)
        return b.modified() ? "modified with no change made" : "a change left it unmodified";
    if (b.pristine() != slot.pristine) return "pristine is wrong";
    if (b.unsaved() != slot.unsaved) return b.unsaved() ? "unsaved with no change made" : "a change left it saved";
    return {};
}

}  // namespace

// Lines that did not change between two texts mostly share one string, so equal pointers settle
// them without reading the bytes.
bool same_text(const model_lines& a, const model_lines& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].end != b[i].end || (a[i].text != b[i].text && *a[i].text != *b[i].text)) return false;
    return true;
}

// Records one change in the expected flags. While the slot holds a reading, a change leaves
// modified as it was, yet still ends pristine and sets unsaved.
void count_change(buffer_slot& slot) {
    slot.pristine = false;
    slot.unsaved = true;
    if (!slot.reading) slot.modified = true;
}

// Applies what the listener heard to the journal. An ordinary operation changes the model itself,
// so only the journal follows; a replay has no such counterpart, so with replayed set the model
// and the flags follow the told changes too.
std::string follow_told(buffer_slot& slot, bool replayed) {
    std::vector<told_changes::told> made;
    // Takes the list away from the listener, so that a second call does not apply the same changes
    // again.
    made.swap(slot.listener.made);
    for (told_changes::told& t : made) {
        // Points the op at the payload text kept in the same record, which lives in `made` until
        // the loop is done.
        t.op.payload = t.payload;
        if (!slot.journal.apply(t.op)) return "the listener was told a change that does not fit the text";
        if (!replayed) continue;
        if (!slot.model.apply(t.op)) return "a replay made a change that does not fit the text";
        count_change(slot);
    }
    return {};
}

// Brings the model's steps in line with the serials both logs now hold. `before` is the text ahead
// of the operation, which is what replaying a step it added must give back. A log may drop its
// oldest steps, but a newest step that disappears is a fault, so whoever replays a step has to
// take it from the model first.
std::string follow_history(buffer_slot& slot, const model_lines& before) {
    const auto follow = [&](const change_log& log, steps_model& steps) -> std::string {
        if (log.empty()) {
            steps.clear();
            return {};
        }
        while (!steps.empty() && steps.front().serial < log.oldest_serial()) steps.pop_front();
        if (!steps.empty() && steps.back().serial > log.newest_serial()) return "the history lost its newest step";
        // With steps 3, 4 and 5 kept and a log of 4 to 6, step 3 has been dropped and 6 is added
        // here. An operation that extends the newest step adds nothing: the text from before the
        // step's first change stays.
        if (steps.empty() || steps.back().serial != log.newest_serial())
            steps.push_back({log.newest_serial(), before});
        // Steps are only added at the back, so a differing front means that the log holds an older
        // step the model did not see being made.
        if (steps.front().serial != log.oldest_serial()) return "the history holds a step no operation made";
        return {};
    };
    if (std::string f = follow(slot.b->hist().undo, slot.undo); !f.empty()) return "undo: " + f;
    if (std::string f = follow(slot.b->hist().redo, slot.redo); !f.empty()) return "redo: " + f;
    return {};
}

std::string store_fault(state& s) {
    for (std::size_t k = 0; k < s.slots.size(); ++k)
        if (s.slots[k].b)
            if (std::string f = slot_fault(s, s.slots[k]); !f.empty()) return "buffer " + std::to_string(k) + ": " + f;
    for (const held_run& held : s.held)
        if (std::string f = run_fault(held); !f.empty()) return f;
    if (std::string f = budget_fault(s); !f.empty()) return f;
    // state::open_group counts the same serial on its own, from the value the store started with.
    if (s.store.steps.serial != s.serial) return "the step serial is not what the groups opened make it";
    if (s.store.steps.open_groups != static_cast<int>(s.groups.size())) return "the open groups are miscounted";
    if (s.store.steps.replaying != undo_steps::replay::none) return "a replay did not end";
    return {};
}

}  // namespace mivo::testing
