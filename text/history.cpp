#include "text/history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/buffer.h"
#include "text/change.h"
#include "text/store.h"
#include "text/store_access.h"

namespace mivo {

namespace {

using access = store_access;

change_log& recording_log(text_store& store, edit_buffer& b) {
    return store.steps.replaying == undo_steps::replay::undoing ? access::hist(b).redo : access::hist(b).undo;
}

// The log cannot keep the step being recorded: what it holds of it would
// take back only a part of a command, and older steps lead to a text that
// no longer is. It is emptied, and the rest of the step goes unrecorded.
void give_up(text_store& store, change_log& log) {
    store.budget.give(log.clear());
    log.lost_serial = store.steps.serial;
}

void record(text_store& store, edit_buffer& b, const change_op& op) {
    const undo_steps& clock = store.steps;
    // A change of its own makes the undone steps meaningless.
    if (clock.replaying == undo_steps::replay::none && !access::hist(b).redo.empty())
        store.budget.give(access::hist(b).redo.clear());
    change_log& log = recording_log(store, b);
    if (log.lost_serial == clock.serial) return;
    const std::size_t most = change_log::cost_at_most(op);
    if (!store.budget.take(most)) {
        give_up(store, log);
        return;
    }
    // Taking may have made the budget's reclaimer give this very step up.
    if (log.lost_serial == clock.serial) {
        store.budget.give(most);
        return;
    }
    store.budget.give(most - log.append(clock.serial, op));
}

// The budget's reclaimer: the oldest step of all buffers that the command
// being carried out is not writing (steps to undo before steps to redo),
// else, as the last resort, a log with the current command's step.
bool reclaim(void* owner) {
    text_store& store = *static_cast<text_store*>(owner);
    const std::uint64_t now = store.steps.serial;
    for (const bool undo_logs : {true, false}) {
        change_log* oldest = nullptr;
        for (edit_buffer* b = store.buffer_list; b; b = b->next()) {
            change_log& log = undo_logs ? access::hist(*b).undo : access::hist(*b).redo;
            if (log.empty() || log.oldest_serial() == now) continue;
            if (!oldest || log.oldest_serial() < oldest->oldest_serial()) oldest = &log;
        }
        if (oldest) {
            store.budget.give(oldest->release_oldest());
            return true;
        }
    }
    for (edit_buffer* b = store.buffer_list; b; b = b->next())
        for (change_log* log : {&access::hist(*b).undo, &access::hist(*b).redo})
            if (!log->empty()) {
                give_up(store, *log);
                return true;
            }
    return false;
}

// The lines of a link's payload (line_texts' form) as a run; an empty run
// when memory runs out.
line_run rebuild_lines(text_store& store, const change_op& op) {
    line_run run(store);
    std::size_t at = 0;
    for (std::int32_t i = 0; i < op.count; ++i) {
        std::uint32_t length = 0;
        std::memcpy(&length, op.payload.data() + at, 4);
        const auto end = static_cast<line_end>(op.payload[at + 4]);
        if (!run.append(op.payload.substr(at + 5, length), end)) return line_run();
        at += 5u + length;
    }
    return run;
}

bool failed(change_result r) { return r == change_result::no_memory || r == change_result::too_long; }

// Whether the operation fits the text as it is. It always does when every
// change went through the primitives; one that does not is never carried
// out, as it would write outside a line.
bool fits(const edit_buffer& b, const change_op& op) {
    const std::int32_t n = b.line_count();
    const auto valid_end = [](std::int32_t e) { return e >= 0 && e <= static_cast<std::int32_t>(line_end::none); };
    switch (op.kind) {
    case op_kind::chars:
    case op_kind::split: {
        if (op.no < 1 || op.no > n || op.at < 0 || op.count < 0) return false;
        if (op.kind == op_kind::split && !valid_end(op.count)) return false;
        return op.at + (op.kind == op_kind::chars ? op.count : 0) <= b.length(op.no);
    }
    case op_kind::join: return op.no >= 1 && op.no < n;
    case op_kind::end: return op.no >= 1 && op.no <= n && valid_end(op.count);
    case op_kind::unlink: return op.no >= 1 && op.count >= 1 && op.count < n && op.no - 1 <= n - op.count;
    case op_kind::link: {
        if (op.no < 1 || op.no > n + 1 || op.count < 0) return false;
        std::size_t at = 0;
        for (std::int32_t i = 0; i < op.count; ++i) {
            std::uint32_t length = 0;
            if (op.payload.size() < at + 5) return false;
            std::memcpy(&length, op.payload.data() + at, 4);
            if (!valid_end(static_cast<unsigned char>(op.payload[at + 4]))) return false;
            at += 5u + length;
            if (op.payload.size() < at) return false;
        }
        return at == op.payload.size();
    }
    }
    return false;
}

// Carries out one operation of a step through the primitives (which record
// its opposite in the other log).
bool apply(text_store& store, edit_buffer& b, const change_op& op, bool undoing, replay_spot& spot) {
    switch (op.kind) {
    case op_kind::chars: {
        if (failed(change::replace_chars(store, b, op.no, text_index(op.at), op.count, op.payload))) return false;
        spot = {op.no, op.at + (undoing ? 0 : static_cast<int>(op.payload.size()))};
        return true;
    }
    case op_kind::split: {
        if (failed(change::split_line(store, b, op.no, text_index(op.at), static_cast<line_end>(op.count))))
            return false;
        spot = undoing ? replay_spot{op.no, op.at} : replay_spot{op.no + 1, 0};
        return true;
    }
    case op_kind::join: {
        const int at = b.length(op.no);
        if (failed(change::join_next(store, b, op.no))) return false;
        spot = {op.no, at};
        return true;
    }
    case op_kind::end: {
        change::set_end(store, b, op.no, static_cast<line_end>(op.count));
        spot = {op.no, b.length(op.no)};
        return true;
    }
    case op_kind::link: {
        line_run run = rebuild_lines(store, op);
        if (run.count() != op.count) return false;
        change::link_lines(store, b, op.no, std::move(run));
        spot = {op.no, 0};
        return true;
    }
    case op_kind::unlink: {
        change::unlink_lines(store, b, op.no, op.count);
        spot = {std::min(op.no, b.line_count()), 0};
        return true;
    }
    }
    return false;
}

}  // namespace

void record_chars(text_store& store, edit_buffer& b, std::int32_t no, int at, std::string_view removed,
                  int inserted) {
    record(store, b, {op_kind::chars, no, at, inserted, removed});
}

void record_split(text_store& store, edit_buffer& b, std::int32_t no, int) {
    record(store, b, {op_kind::join, no, 0, 0, {}});
}

void record_join(text_store& store, edit_buffer& b, std::int32_t no, int at, line_end first_end) {
    record(store, b, {op_kind::split, no, at, static_cast<std::int32_t>(first_end), {}});
}

void record_end(text_store& store, edit_buffer& b, std::int32_t no, line_end was) {
    record(store, b, {op_kind::end, no, 0, static_cast<std::int32_t>(was), {}});
}

void record_link(text_store& store, edit_buffer& b, std::int32_t no, std::int32_t count) {
    record(store, b, {op_kind::unlink, no, 0, count, {}});
}

void record_unlink(text_store& store, edit_buffer& b, std::int32_t no, std::string_view texts, std::int32_t count) {
    record(store, b, {op_kind::link, no, 0, count, texts});
}

replay_result replay_step(text_store& store, edit_buffer& b, bool undoing, replay_spot& spot) {
    change_log& from = undoing ? access::hist(b).undo : access::hist(b).redo;
    if (from.empty()) return replay_result::nothing;
    std::string ops;
    std::uint64_t serial = 0;
    store.budget.give(from.take_newest(ops, serial));
    undo_steps& clock = store.steps;
    clock.replaying = undoing ? undo_steps::replay::undoing : undo_steps::replay::redoing;
    std::size_t end = ops.size();
    bool sound = true;
    while (end > 0) {
        std::size_t start = end;
        const change_op op = change_log::op_before(ops, start);
        if (!fits(b, op)) {
            sound = false;
            break;
        }
        if (!apply(store, b, op, undoing, spot)) break;
        end = start;
    }
    clock.replaying = undo_steps::replay::none;
    if (end == 0) return replay_result::done;
    if (!sound) {
        // A history that does not match the text is of no use at all.
        clear_history(store, b);
        return replay_result::nothing;
    }
    // The operations not carried out stay for another try; without memory
    // even for them the log's older steps are of no use either.
    const std::size_t most = change_log::cost_of_step(end);
    if (store.budget.take(most))
        store.budget.give(most - from.append_step(serial, {ops.data(), end}));
    else
        store.budget.give(from.clear());
    return replay_result::no_memory;
}

void clear_history(text_store& store, edit_buffer& b) {
    store.budget.give(access::hist(b).undo.clear());
    store.budget.give(access::hist(b).redo.clear());
}

std::size_t history_bytes(const edit_buffer& b) { return b.hist().undo.bytes() + b.hist().redo.bytes(); }

void lend_history_to_budget(text_store& store) { store.budget.set_reclaimer(reclaim, &store); }

undo_group::undo_group(text_store& store, start how) : steps_(store.steps) {
    if (steps_.open_groups++ == 0 && how == start::new_step) ++steps_.serial;
}

undo_group::~undo_group() { --steps_.open_groups; }

}  // namespace mivo
