// Making a journal's changes again (file/journal_recovery.h). A journal
// comes from disk: each change is checked against the text before the
// primitive that makes it is called, so that none can write outside a line
// or break the rules of text/buffer.h, whatever the journal holds.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "file/journal_recovery.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/store.h"

namespace mivo {

namespace {

// Lines by number, walked from the first line, the last, or the line the
// last change stood at, whichever is nearest: a journal's changes mostly lie
// close together.
class line_walker {
public:
    explicit line_walker(edit_buffer& b) : b_(b) {}

    // Line n (1 .. line_count), or null for line_count + 1.
    text_line* find(std::int32_t n) {
        if (n > b_.line_count) return nullptr;
        text_line* line = b_.first_line;
        std::int32_t at = 1;
        if (std::abs(b_.line_count - n) < n - at) line = b_.last_line, at = b_.line_count;
        if (near_ && near_no_ <= b_.line_count && std::abs(near_no_ - n) < std::abs(at - n))
            line = near_, at = near_no_;
        for (; at < n; ++at) line = line->next_line;
        for (; at > n; --at) line = line->prev_line;
        near_ = line;
        near_no_ = n;
        return line;
    }
    // The next find must not start from a line that may be gone.
    void forget() { near_ = nullptr; }

private:
    edit_buffer& b_;
    text_line* near_ = nullptr;
    std::int32_t near_no_ = 0;
};

bool plain_text(std::string_view text) {
    return text.find_first_of(std::string_view("\n\0", 2)) == text.npos;
}

// The lines of a link's payload: each a length in two bytes and a text that
// ends with its only newline, all of the payload used. Their count, or -1.
std::int32_t payload_lines(std::string_view payload) {
    std::int32_t count = 0;
    for (std::size_t at = 0; at < payload.size(); ++count) {
        if (payload.size() - at < 2) return -1;
        std::uint16_t length = 0;
        std::memcpy(&length, payload.data() + at, 2);
        at += 2;
        if (length == 0 || rounded_room(length + 1) > max_capacity || payload.size() - at < length)
            return -1;
        const std::string_view text = payload.substr(at, length);
        if (text.back() != '\n' || !plain_text(text.substr(0, length - 1))) return -1;
        at += length;
    }
    return count;
}

bool fits(const edit_buffer& b, const change_op& op, line_walker& lines) {
    const std::int32_t n = b.line_count;
    switch (op.kind) {
    case op_kind::chars:
        if (op.no < 1 || op.no > n || op.at < 0 || op.count < 0 || !plain_text(op.payload))
            return false;
        return op.at + op.count < line_length(lines.find(op.no));
    case op_kind::split:
        return op.no >= 1 && op.no <= n && op.at >= 0 && op.at < line_length(lines.find(op.no));
    case op_kind::join: return op.no >= 1 && op.no < n;
    case op_kind::unlink:
        return op.no >= 1 && op.count >= 1 && op.count < n && op.no - 1 <= n - op.count;
    case op_kind::link:
        return op.no >= 1 && op.no <= n + 1 && op.count >= 1 &&
               payload_lines(op.payload) == op.count;
    }
    return false;
}

// Nothing of the change is made unless it returns done.
change_result make(text_store& store, edit_buffer& b, const change_op& op, line_walker& lines) {
    switch (op.kind) {
    case op_kind::chars:
        return change::replace_chars(store, b, {lines.find(op.no), op.no}, text_index(op.at),
                                     op.count, op.payload);
    case op_kind::split:
        return change::split_line(store, b, {lines.find(op.no), op.no}, text_index(op.at));
    case op_kind::join: return change::join_next(store, b, {lines.find(op.no), op.no});
    case op_kind::unlink:
        release_chain(store,
                      change::unlink_lines(store, b, {lines.find(op.no), op.no}, op.count).first);
        lines.forget();
        return change_result::done;
    case op_kind::link: {
        line_chain chain;
        for (std::size_t at = 0; at < op.payload.size();) {
            std::uint16_t length = 0;
            std::memcpy(&length, op.payload.data() + at, 2);
            text_line* line =
                new_line(store, op.payload.data() + at + 2, length, capacity_for(length));
            if (!line) {
                release_chain(store, chain.first);
                return change_result::no_memory;
            }
            append_line(chain, line);
            at += 2u + length;
        }
        change::link_lines(store, b, {lines.find(op.no), op.no}, chain);
        lines.forget();
        return change_result::done;
    }
    }
    return change_result::too_long;
}

// Typing goes on after what it typed, an Enter on the line it made.
void note_end(const change_op& op, const edit_buffer& b, replay_outcome& result) {
    result.end_no = std::clamp(op.kind == op_kind::split ? op.no + 1 : op.no, 1, b.line_count);
    result.end_index = op.kind == op_kind::chars ? op.at + static_cast<int>(op.payload.size()) : 0;
}

}  // namespace

replay_outcome replay_journal(text_store& store, edit_buffer& b, const read_journal& journal) {
    replay_outcome result;
    line_walker lines(b);
    const auto stop = [&](std::size_t at) {
        result.whole = false;
        result.stopped_at = at;
        return result;
    };
    for (std::size_t at = 0; at < journal.records.size(); ++at) {
        const journal_record& record = journal.records[at];
        switch (record.type) {
        case journal_record_type::change:
            if (!fits(b, record.op, lines)) return stop(at);
            if (const change_result r = make(store, b, record.op, lines);
                r == change_result::no_memory || r == change_result::too_long) {
                result.no_memory = r == change_result::no_memory;
                return stop(at);
            }
            ++result.applied;
            note_end(record.op, b, result);
            break;
        case journal_record_type::sum:
        case journal_record_type::saving:
            if (sum_of_text(b) != record.text) return stop(at);
            break;
        case journal_record_type::name: b.file_name = record.name; break;
        case journal_record_type::renamed:
            // The buffer stands for its new file again: a save goes there.
            b.file_name = record.name;
            b.file_path = record.path;
            break;
        default: break;
        }
    }
    return result;
}

}  // namespace mivo
