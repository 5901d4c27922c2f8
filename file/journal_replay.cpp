// Making a journal's changes again (file/journal_recovery.h). A journal
// comes from disk: each change is checked against the text before the
// primitive that makes it is called, so that none can write outside a line
// or break the rules of text/buffer.h, whatever the journal holds.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <optional>
#include <vector>

#include "file/file_record.h"
#include "file/journal_recovery.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/run_builder.h"
#include "text/store.h"

namespace mivo {

namespace {

// A link's payload in the journal's form: each line a length (four bytes),
// an end (one byte) and its bytes, all of the payload used; in the first
// form's (journals written before lines kept their own ends), a length in
// two bytes and a text that ends with its only newline. The lines, or
// nothing when the payload is not one.
struct payload_line {
    std::string_view text;
    std::optional<line_end> end;  // none given: the buffer's new_end()
};

std::optional<std::vector<payload_line>> payload_lines(std::string_view payload, bool first_form) {
    std::vector<payload_line> lines;
    for (std::size_t at = 0; at < payload.size();) {
        if (first_form) {
            if (payload.size() - at < 2) return std::nullopt;
            std::uint16_t length = 0;
            std::memcpy(&length, payload.data() + at, 2);
            at += 2;
            if (length == 0 || payload.size() - at < length) return std::nullopt;
            const std::string_view text = payload.substr(at, length);
            if (text.back() != '\n' || text.substr(0, length - 1).find('\n') != text.npos) return std::nullopt;
            lines.push_back({text.substr(0, length - 1), std::nullopt});
            at += length;
            continue;
        }
        if (payload.size() - at < 5) return std::nullopt;
        std::uint32_t length = 0;
        std::memcpy(&length, payload.data() + at, 4);
        const auto end = static_cast<unsigned char>(payload[at + 4]);
        at += 5;
        if (end > static_cast<unsigned char>(line_end::none) || payload.size() - at < length || length > longest_line)
            return std::nullopt;
        const std::string_view text = payload.substr(at, length);
        if (text.find('\n') != text.npos) return std::nullopt;
        lines.push_back({text, static_cast<line_end>(end)});
        at += length;
    }
    return lines;
}

bool valid_end(std::int32_t end) { return end >= 0 && end <= static_cast<std::int32_t>(line_end::none); }

bool fits(const edit_buffer& b, const change_op& op, bool first_form) {
    const std::int32_t n = b.line_count();
    switch (op.kind) {
    case op_kind::chars:
        if (op.no < 1 || op.no > n || op.at < 0 || op.count < 0 || op.payload.find('\n') != op.payload.npos)
            return false;
        return op.at + op.count <= b.length(op.no) && b.length(op.no) - op.count + op.payload.size() <= longest_line;
    case op_kind::split:
        return op.no >= 1 && op.no <= n && op.at >= 0 && op.at <= b.length(op.no) && (first_form || valid_end(op.count));
    case op_kind::join: return op.no >= 1 && op.no < n;
    case op_kind::end: return !first_form && op.no >= 1 && op.no <= n && valid_end(op.count);
    case op_kind::unlink:
        return op.no >= 1 && op.count >= 1 && op.count < n && op.no - 1 <= n - op.count;
    case op_kind::link: {
        const auto lines = payload_lines(op.payload, first_form);
        return op.no >= 1 && op.no <= n + 1 && op.count >= 1 && lines && std::ssize(*lines) == op.count;
    }
    }
    return false;
}

// Nothing of the change is made unless it returns done.
change_result make(text_store& store, edit_buffer& b, const change_op& op, bool first_form) {
    switch (op.kind) {
    case op_kind::chars: return change::replace_chars(store, b, op.no, text_index(op.at), op.count, op.payload);
    case op_kind::split:
        // The first form knew no line ends: a line split then ends as its line does.
        if (first_form) return change::split_line(store, b, op.no, text_index(op.at));
        return change::split_line(store, b, op.no, text_index(op.at), static_cast<line_end>(op.count));
    case op_kind::join: return change::join_next(store, b, op.no);
    case op_kind::end:
        change::set_end(store, b, op.no, static_cast<line_end>(op.count));
        return change_result::done;
    case op_kind::unlink:
        change::unlink_lines(store, b, op.no, op.count);
        return change_result::done;
    case op_kind::link: {
        const auto payload = payload_lines(op.payload, first_form);
        if (!payload) return change_result::too_long;
        run_builder lines(store);
        lines.reserve(op.payload.size());
        for (const payload_line& line : *payload)
            if (!lines.add(line.text, line.end.value_or(b.new_end()))) return change_result::no_memory;
        change::link_lines(store, b, op.no, lines.finish());
        return change_result::done;
    }
    }
    return change_result::too_long;
}

// Typing goes on after what it typed, an Enter on the line it made.
void note_end(const change_op& op, const edit_buffer& b, replay_outcome& result) {
    result.end_no = std::clamp(op.kind == op_kind::split ? op.no + 1 : op.no, 1, b.line_count());
    result.end_index = op.kind == op_kind::chars ? op.at + static_cast<int>(op.payload.size()) : 0;
}

}  // namespace

replay_outcome replay_journal(text_store& store, edit_buffer& b, const read_journal& journal) {
    replay_outcome result;
    const bool first_form = journal.first_form;
    const auto stop = [&](std::size_t at) {
        result.whole = false;
        result.stopped_at = at;
        return result;
    };
    for (std::size_t at = 0; at < journal.records.size(); ++at) {
        const journal_record& record = journal.records[at];
        switch (record.type) {
        case journal_record_type::change:
            if (!fits(b, record.op, first_form)) return stop(at);
            if (const change_result r = make(store, b, record.op, first_form);
                r == change_result::no_memory || r == change_result::too_long) {
                result.no_memory = r == change_result::no_memory;
                return stop(at);
            }
            ++result.applied;
            note_end(record.op, b, result);
            break;
        case journal_record_type::sum:
        case journal_record_type::saving:
            if (sum_of_text(b, first_form) != record.text) return stop(at);
            break;
        case journal_record_type::name: file_of(b).name = record.name; break;
        case journal_record_type::renamed:
            // The buffer stands for its new file again: a save goes there.
            file_of(b).name = record.name;
            file_of(b).path = record.path;
            break;
        default: break;
        }
    }
    return result;
}

}  // namespace mivo
