// The operations of the store's stream driver on the history
// (tests/support/store_stream_driver.h): undo and redo, checked against the
// text the model kept for each step, undo groups, and a buffer taken as
// loaded or read from a file.
#include <iterator>
#include <optional>

#include "support/store_stream_ops.h"

namespace mivo::testing {

using state = store_stream_driver::state;
using std::to_string;

namespace {

// The operations of the newest step of a log, from a copy of it (none for a
// log too large to copy at every replay).
std::optional<std::string> newest_step(const change_log& log) {
    if (log.empty() || log.bytes() > (256u << 10)) return std::nullopt;
    change_log copy = log;
    std::string ops;
    std::uint64_t serial = 0;
    copy.take_newest(ops, serial);
    return ops;
}

// After a replay that stopped for memory: the rest of the step stays in the
// log as its newest step, unless the budget could not hold the rest.
std::string rest_fault(const state& s, const change_log& log, std::uint64_t serial,
                       const std::optional<std::string>& step, std::size_t done) {
    if (!log.empty())
        return log.newest_serial() == serial ? "" : "the rest of a step stopped for memory is not the newest";
    if (!step) return {};
    std::size_t rest = step->size();
    for (std::size_t i = 0; i < done; ++i) change_log::op_before(*step, rest);  // carried out last to first
    if (s.budget.free_bytes() < change_log::cost_of_step(rest)) return {};
    return "a replay stopped for memory lost the rest of its step";
}

// One replay of slot's buffer, its told changes carried out on the models,
// checked against the text the model kept for the step.
replay_result replay(state& s, buffer_slot& slot, bool undoing) {
    edit_buffer& b = *slot.b;
    const change_log& log = undoing ? b.hist().undo : b.hist().redo;
    steps_model& kept = undoing ? slot.undo : slot.redo;
    const std::uint64_t serial = log.empty() ? 0 : log.newest_serial();
    const std::optional<std::string> step_ops = newest_step(log);
    replay_spot spot;
    const replay_result r = replay_step(s.store, b, undoing, spot);
    const std::size_t done = slot.listener.made.size();
    s.what = std::string(undoing ? "undo" : "redo") + " step " + to_string(serial) +
             (r == replay_result::done ? ", done" : r == replay_result::nothing ? ", nothing" : ", no memory");
    if (std::string f = follow_told(slot, true); !f.empty()) s.fault = f;
    if (r == replay_result::nothing) {
        if (serial) s.fault = "a step of the history was not replayed";
        return r;
    }
    if (kept.empty() || kept.back().serial != serial) {
        s.fault = "the model kept no text for the step replayed";
        return r;
    }
    step_model step = std::move(kept.back());
    kept.pop_back();
    s.count_result(r == replay_result::done);
    if (spot.no < 1 || spot.no > b.line_count()) s.fault = "the replay ends outside the buffer";
    if (r == replay_result::done && !same_text(slot.model.lines(), step.text))
        s.fault = "the replay did not give back the text of its step";
    if (r == replay_result::no_memory) {
        if (std::string f = rest_fault(s, log, serial, step_ops, done); !f.empty()) s.fault = f;
        if (!log.empty()) kept.push_back(std::move(step));
    }
    return r;
}

// Most replays are commands of their own, in a group of their own.
void replay_command(state& s, byte_source& in, bool undoing) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    const bool own_group = in.next() % 4 != 0;
    if (own_group) s.open_group(undo_group::start::new_step);
    replay(s, *slot, undoing);
    if (own_group) s.close_group();
}

}  // namespace

namespace store_ops {

void undo(state& s, byte_source& in) { replay_command(s, in, true); }
void redo(state& s, byte_source& in) { replay_command(s, in, false); }

// A replay with next to nothing left in the budget: the history gives back
// what it can, and a step may stop half done.
void replay_squeezed(state& s, byte_source& in) {
    constexpr std::uint64_t left[] = {0, 8, 40, 100, 300, 1000};
    const std::uint64_t keep = left[in.next() % std::size(left)];
    const std::uint64_t taken = s.budget.free_bytes() > keep ? s.budget.free_bytes() - keep : 0;
    s.budget.take(taken);
    replay_command(s, in, in.next() % 2 == 0);
    s.budget.give(taken);
    s.what += ", " + to_string(keep) + " bytes left in the budget";
}

void open_group(state& s, byte_source& in) {
    if (s.groups.size() >= 4) return;
    const auto how = in.next() % 4 == 0 ? undo_group::start::continue_last : undo_group::start::new_step;
    s.open_group(how);
    s.what = how == undo_group::start::new_step ? "undo_group opened" : "undo_group opened, continuing the last";
}

void close_group(state& s, byte_source&) {
    if (s.groups.empty()) return;
    s.close_group();
    s.what = "undo_group closed";
}

void loaded(state& s, byte_source& in) {
    buffer_slot* slot = s.current_slot();
    if (!slot || in.next() % 4 != 0) return;
    take_as_loaded(s.store, *slot->b);
    slot->modified = slot->unsaved = false;
    s.what = "take_as_loaded";
}

void reading(state& s, byte_source&) {
    buffer_slot* slot = s.current_slot();
    if (!slot) return;
    if (slot->reading)
        slot->reading.reset();
    else
        slot->reading.emplace(*slot->b);
    s.what = slot->reading ? "file_reading begun" : "file_reading ended";
}

}  // namespace store_ops

std::string undo_and_redo_all(state& s, int k, std::size_t byte) {
    buffer_slot& slot = s.slots[k];
    if (!slot.b) return {};
    const model_lines start = slot.model.lines();
    std::size_t undone = 0, redone = 0;
    bool all_kept = false;  // every step undone waits to be redone
    replay_result r = replay_result::done;
    const auto replay_one = [&](bool undoing) {
        return carry_out(s, byte, [&] {
            s.open_group(undo_group::start::new_step);
            r = replay(s, slot, undoing);
            s.close_group();
            (undoing ? undone : redone) += r == replay_result::done;
            if (!undoing && r == replay_result::done && all_kept && redone == undone &&
                !same_text(slot.model.lines(), start))
                s.fault = "undoing every step and redoing as many did not give back the text";
        });
    };
    while (r == replay_result::done)
        if (std::string fault = replay_one(true); !fault.empty()) return fault;
    // Unless memory ran out on the way or the budget took some steps back.
    all_kept = r == replay_result::nothing && slot.redo.size() >= undone;
    for (r = replay_result::done; r == replay_result::done;)
        if (std::string fault = replay_one(false); !fault.empty()) return fault;
    return {};
}


}  // namespace mivo::testing
