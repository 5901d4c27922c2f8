#include "text/history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "text/buffer.h"
#include "text/change.h"

namespace mivo {

namespace {

change_log& recording_log(editor& ed, edit_buffer& b) {
    return ed.undo_steps.replaying == step_clock::replay::undoing ? b.hist.redo : b.hist.undo;
}

// The log cannot keep the step being recorded: what it holds of it would
// take back only a part of a command, and older steps lead to a text that
// no longer is. It is emptied, and the rest of the step goes unrecorded.
void give_up(editor& ed, change_log& log) {
    ed.budget.give(log.clear());
    log.lost_serial = ed.undo_steps.serial;
}

void record(editor& ed, edit_buffer& b, const change_op& op) {
    const step_clock& clock = ed.undo_steps;
    // A change of its own makes the undone steps meaningless.
    if (clock.replaying == step_clock::replay::none && !b.hist.redo.empty())
        ed.budget.give(b.hist.redo.clear());
    change_log& log = recording_log(ed, b);
    if (log.lost_serial == clock.serial) return;
    const std::size_t most = change_log::cost_at_most(op);
    if (!ed.budget.take(most)) {
        give_up(ed, log);
        return;
    }
    // Taking may have made the budget's reclaimer give this very step up.
    if (log.lost_serial == clock.serial) {
        ed.budget.give(most);
        return;
    }
    ed.budget.give(most - log.append(clock.serial, op));
}

// The budget's reclaimer: the oldest step of all buffers that the command
// being carried out is not writing (steps to undo before steps to redo),
// else, as the last resort, a log with the current command's step.
bool reclaim(void* owner) {
    editor& ed = *static_cast<editor*>(owner);
    const std::uint64_t now = ed.undo_steps.serial;
    for (const bool undo_logs : {true, false}) {
        change_log* oldest = nullptr;
        for (edit_buffer* b = ed.buffer_list; b; b = b->next_buffer) {
            change_log& log = undo_logs ? b->hist.undo : b->hist.redo;
            if (log.empty() || log.oldest_serial() == now) continue;
            if (!oldest || log.oldest_serial() < oldest->oldest_serial()) oldest = &log;
        }
        if (oldest) {
            ed.budget.give(oldest->release_oldest());
            return true;
        }
    }
    for (edit_buffer* b = ed.buffer_list; b; b = b->next_buffer)
        for (change_log* log : {&b->hist.undo, &b->hist.redo})
            if (!log->empty()) {
                give_up(ed, *log);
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
bool rebuild_lines(editor& ed, const change_op& op, line_chain& chain) {
    std::size_t at = 0;
    for (std::int32_t i = 0; i < op.count; ++i) {
        std::uint16_t length = 0;
        std::memcpy(&length, op.payload.data() + at, 2);
        text_line* line = new_line(ed, op.payload.data() + at + 2, length, capacity_for(length));
        if (!line) {
            release_chain(ed, chain.first);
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
bool apply(editor& ed, edit_buffer& b, const change_op& op, line_finder& lines, bool undoing,
           replay_spot& spot) {
    switch (op.kind) {
    case op_kind::chars: {
        text_line* line = lines.find(op.no);
        if (failed(change::replace_chars(ed, b, {line, op.no}, op.at, op.count, op.payload))) return false;
        spot = {op.no, op.at + (undoing ? 0 : static_cast<int>(op.payload.size()))};
        return true;
    }
    case op_kind::split: {
        text_line* line = lines.find(op.no);
        if (failed(change::split_line(ed, b, {line, op.no}, op.at))) return false;
        spot = undoing ? replay_spot{op.no, op.at} : replay_spot{op.no + 1, 0};
        return true;
    }
    case op_kind::join: {
        text_line* line = lines.find(op.no);
        const int at = end_index(line);
        if (failed(change::join_next(ed, b, {line, op.no}))) return false;
        spot = {op.no, at};
        return true;
    }
    case op_kind::link: {
        line_chain chain;
        if (!rebuild_lines(ed, op, chain)) return false;
        change::link_lines(ed, b, {lines.find(op.no), op.no}, chain);
        lines.remember(chain.first, op.no);
        spot = {op.no, 0};
        return true;
    }
    case op_kind::unlink: {
        text_line* first = lines.find(op.no);
        text_line* above = first->prev_line;
        release_chain(ed, change::unlink_lines(ed, b, {first, op.no}, op.count).first);
        lines.remember(above, op.no - 1);
        spot = {std::min(op.no, b.line_count), 0};
        return true;
    }
    }
    return false;
}

}  // namespace

void record_chars(editor& ed, edit_buffer& b, std::int32_t no, int at, std::string_view removed,
                  int inserted) {
    record(ed, b, {op_kind::chars, no, at, inserted, removed});
}

void record_split(editor& ed, edit_buffer& b, std::int32_t no, int) {
    record(ed, b, {op_kind::join, no, 0, 0, {}});
}

void record_join(editor& ed, edit_buffer& b, std::int32_t no, int at) {
    record(ed, b, {op_kind::split, no, at, 0, {}});
}

void record_link(editor& ed, edit_buffer& b, std::int32_t no, std::int32_t count) {
    record(ed, b, {op_kind::unlink, no, 0, count, {}});
}

void record_unlink(editor& ed, edit_buffer& b, std::int32_t no, const line_chain& chain) {
    record(ed, b, {op_kind::link, no, 0, chain.count, line_texts(chain.first, chain.count)});
}

replay_result replay_step(editor& ed, edit_buffer& b, bool undoing, replay_spot& spot) {
    change_log& from = undoing ? b.hist.undo : b.hist.redo;
    if (from.empty()) return replay_result::nothing;
    std::string ops;
    std::uint64_t serial = 0;
    ed.budget.give(from.take_newest(ops, serial));
    step_clock& clock = ed.undo_steps;
    clock.replaying = undoing ? step_clock::replay::undoing : step_clock::replay::redoing;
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
        if (!apply(ed, b, op, lines, undoing, spot)) break;
        end = start;
    }
    clock.replaying = step_clock::replay::none;
    if (end == 0) return replay_result::done;
    if (!sound) {
        // A history that does not match the text is of no use at all.
        clear_history(ed, b);
        return replay_result::nothing;
    }
    // The operations not carried out stay for another try; without memory
    // even for them the log's older steps are of no use either.
    const std::size_t most = change_log::cost_of_step(end);
    if (ed.budget.take(most))
        ed.budget.give(most - from.append_step(serial, {ops.data(), end}));
    else
        ed.budget.give(from.clear());
    return replay_result::no_memory;
}

void clear_history(editor& ed, edit_buffer& b) {
    ed.budget.give(b.hist.undo.clear());
    ed.budget.give(b.hist.redo.clear());
}

std::size_t history_bytes(const edit_buffer& b) { return b.hist.undo.bytes() + b.hist.redo.bytes(); }

void lend_history_to_budget(editor& ed) { ed.budget.set_reclaimer(reclaim, &ed); }

}  // namespace mivo
