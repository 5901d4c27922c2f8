#include "text/history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/buffer.h"
#include "text/change.h"
#include "text/store.h"

namespace mivo {

namespace {

change_log& recording_log(text_store& store, edit_buffer& b) {
    return store.steps.replaying == undo_steps::replay::undoing ? b.hist.redo : b.hist.undo;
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
    if (clock.replaying == undo_steps::replay::none && !b.hist.redo.empty())
        store.budget.give(b.hist.redo.clear());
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
        for (edit_buffer* b = store.buffer_list; b; b = b->next_buffer) {
            change_log& log = undo_logs ? b->hist.undo : b->hist.redo;
            if (log.empty() || log.oldest_serial() == now) continue;
            if (!oldest || log.oldest_serial() < oldest->oldest_serial()) oldest = &log;
        }
        if (oldest) {
            store.budget.give(oldest->release_oldest());
            return true;
        }
    }
    for (edit_buffer* b = store.buffer_list; b; b = b->next_buffer)
        for (change_log* log : {&b->hist.undo, &b->hist.redo})
            if (!log->empty()) {
                give_up(store, *log);
                return true;
            }
    return false;
}

// Lines by number while a step is carried out, walked from the first line,
// the last, or the line the previous change stood at, whichever is nearest:
// the changes of a step usually lie close together.
class line_finder {
public:
    explicit line_finder(edit_buffer& b) : b_(b) {}

    // Line n, or null for n = line_count + 1 (the end of the buffer).
    text_line* find(std::int32_t n) {
        if (n > b_.line_count) return nullptr;
        struct start {
            text_line* line;
            std::int32_t no;
        };
        start from{b_.first_line, 1};
        for (const start s : {start{b_.last_line, b_.line_count}, start{near_, near_no_}})
            if (s.line && std::abs(s.no - n) < std::abs(from.no - n)) from = s;
        text_line* line = from.line;
        for (std::int32_t i = from.no; i < n; ++i) line = line->next_line;
        for (std::int32_t i = from.no; i > n; --i) line = line->prev_line;
        remember(line, n);
        return line;
    }
    void remember(text_line* line, std::int32_t no) {
        near_ = line;
        near_no_ = no;
    }

private:
    edit_buffer& b_;
    text_line* near_ = nullptr;
    std::int32_t near_no_ = 0;
};

// The lines of a link's payload as a detached chain; false (and nothing
// kept) when memory runs out.
bool rebuild_lines(text_store& store, const change_op& op, line_chain& chain) {
    std::size_t at = 0;
    for (std::int32_t i = 0; i < op.count; ++i) {
        std::uint16_t length = 0;
        std::memcpy(&length, op.payload.data() + at, 2);
        text_line* line = new_line(store, op.payload.data() + at + 2, length, capacity_for(length));
        if (!line) {
            release_chain(store, chain.first);
            chain = {};
            return false;
        }
        append_line(chain, line);
        at += 2u + length;
    }
    return true;
}

bool failed(change_result r) { return r == change_result::no_memory || r == change_result::too_long; }

// Whether the operation fits the text as it is. It always does when every
// change went through the primitives; one that does not is never carried
// out, as it would write outside a line.
bool fits(const edit_buffer& b, const change_op& op, line_finder& lines) {
    const std::int32_t n = b.line_count;
    switch (op.kind) {
    case op_kind::chars:
    case op_kind::split: {
        if (op.no < 1 || op.no > n || op.at < 0 || op.count < 0) return false;
        const int length = line_length(lines.find(op.no));
        return op.at + (op.kind == op_kind::chars ? op.count : 0) < length;
    }
    case op_kind::join: return op.no >= 1 && op.no < n;
    case op_kind::unlink: return op.no >= 1 && op.count >= 1 && op.count < n && op.no - 1 <= n - op.count;
    case op_kind::link: {
        if (op.no < 1 || op.no > n + 1 || op.count < 0) return false;
        std::size_t at = 0;
        for (std::int32_t i = 0; i < op.count; ++i) {
            std::uint16_t length = 0;
            if (op.payload.size() < at + 2) return false;
            std::memcpy(&length, op.payload.data() + at, 2);
            at += 2u + length;
            if (length == 0 || op.payload.size() < at || op.payload[at - 1] != '\n') return false;
        }
        return at == op.payload.size();
    }
    }
    return false;
}

// Carries out one operation of a step through the primitives (which record
// its opposite in the other log).
bool apply(text_store& store, edit_buffer& b, const change_op& op, line_finder& lines, bool undoing,
           replay_spot& spot) {
    switch (op.kind) {
    case op_kind::chars: {
        text_line* line = lines.find(op.no);
        if (failed(change::replace_chars(store, b, {line, op.no}, text_index(op.at), op.count, op.payload))) return false;
        spot = {op.no, op.at + (undoing ? 0 : static_cast<int>(op.payload.size()))};
        return true;
    }
    case op_kind::split: {
        text_line* line = lines.find(op.no);
        if (failed(change::split_line(store, b, {line, op.no}, text_index(op.at)))) return false;
        spot = undoing ? replay_spot{op.no, op.at} : replay_spot{op.no + 1, 0};
        return true;
    }
    case op_kind::join: {
        text_line* line = lines.find(op.no);
        const int at = end_index(line);
        if (failed(change::join_next(store, b, {line, op.no}))) return false;
        spot = {op.no, at};
        return true;
    }
    case op_kind::link: {
        line_chain chain;
        if (!rebuild_lines(store, op, chain)) return false;
        change::link_lines(store, b, {lines.find(op.no), op.no}, chain);
        lines.remember(chain.first, op.no);
        spot = {op.no, 0};
        return true;
    }
    case op_kind::unlink: {
        text_line* first = lines.find(op.no);
        text_line* above = first->prev_line;
        release_chain(store, change::unlink_lines(store, b, {first, op.no}, op.count).first);
        lines.remember(above, op.no - 1);
        spot = {std::min(op.no, b.line_count), 0};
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

void record_join(text_store& store, edit_buffer& b, std::int32_t no, int at) {
    record(store, b, {op_kind::split, no, at, 0, {}});
}

void record_link(text_store& store, edit_buffer& b, std::int32_t no, std::int32_t count) {
    record(store, b, {op_kind::unlink, no, 0, count, {}});
}

void record_unlink(text_store& store, edit_buffer& b, std::int32_t no, const line_chain& chain) {
    record(store, b, {op_kind::link, no, 0, chain.count, line_texts(chain.first, chain.count)});
}

replay_result replay_step(text_store& store, edit_buffer& b, bool undoing, replay_spot& spot) {
    change_log& from = undoing ? b.hist.undo : b.hist.redo;
    if (from.empty()) return replay_result::nothing;
    std::string ops;
    std::uint64_t serial = 0;
    store.budget.give(from.take_newest(ops, serial));
    undo_steps& clock = store.steps;
    clock.replaying = undoing ? undo_steps::replay::undoing : undo_steps::replay::redoing;
    line_finder lines(b);
    std::size_t end = ops.size();
    bool sound = true;
    while (end > 0) {
        std::size_t start = end;
        const change_op op = change_log::op_before(ops, start);
        if (!fits(b, op, lines)) {
            sound = false;
            break;
        }
        if (!apply(store, b, op, lines, undoing, spot)) break;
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
    store.budget.give(b.hist.undo.clear());
    store.budget.give(b.hist.redo.clear());
}

std::size_t history_bytes(const edit_buffer& b) { return b.hist.undo.bytes() + b.hist.redo.bytes(); }

void lend_history_to_budget(text_store& store) { store.budget.set_reclaimer(reclaim, &store); }

undo_group::undo_group(text_store& store, start how) : steps_(store.steps) {
    if (steps_.open_groups++ == 0 && how == start::new_step) ++steps_.serial;
}

undo_group::~undo_group() { --steps_.open_groups; }

}  // namespace mivo
