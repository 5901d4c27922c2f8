/*
 * Carries out each change on a vector of shared strings and then moves the marks in a separate
 * pass. Arguments are checked before anything is written, so a refused change leaves text and
 * marks alone. apply translates a told change into one of these primitives, with payload_lines
 * decoding the lines of a link. model_find is independent of the buffer model and compares byte by
 * byte.
 */
#include "support/store_model.h"

#include <algorithm>
#include <cstring>

namespace mivo::testing {

namespace {

std::shared_ptr<const std::string> shared(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
}

// Changes only a to z, so 'q' (0x71) becomes 'Q' (0x51) and bytes of 0x80 and above compare as
// they are.
unsigned char folded(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c; }

// The caller makes sure that at + body.size() does not pass the end of text. An empty body
// matches.
bool same_at(std::string_view text, std::size_t at, std::string_view body, bool fold) {
    for (std::size_t i = 0; i < body.size(); ++i)
        if (fold ? folded(text[at + i]) != folded(body[i]) : text[at + i] != body[i]) return false;
    return true;
}

// Checked before a number from a told change or a payload is cast to line_end.
bool valid_end(std::int32_t end) { return end >= 0 && end <= static_cast<std::int32_t>(line_end::none); }

}  // namespace

// Starts with one empty line. unlink refuses to take every line and join keeps one of its two, so
// the count stays at 1 or more.
buffer_model::buffer_model() : lines_{{shared(""), line_end::lf}} {}

void buffer_model::shift_after(std::int32_t no, std::int32_t delta) {
    for (auto& [name, m] : marks)
        if (m.no > no) m.no += delta;
}

bool buffer_model::replace_chars(std::int32_t no, int at, int remove, std::string_view text) {
    if (no < 1 || no > count() || at < 0 || remove < 0) return false;
    const std::string& old = line(no);
    if (static_cast<std::size_t>(at) + static_cast<std::size_t>(remove) > old.size()) return false;
    // Edits a copy, because the old string may be shared with the texts kept for undo steps.
    std::string now = old;
    now.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(remove), text);
    const int inserted = static_cast<int>(text.size());
    const int end = static_cast<int>(now.size());
    lines_[static_cast<std::size_t>(no - 1)].text = shared(std::move(now));
    for (auto& [name, m] : marks) {
        // Marks at or before the change stay, and so do those that keep no index (-1). With at 2,
        // 3 bytes removed and 4 put in, index 4 falls back to 2 and index 7 becomes 8.
        if (m.no != no || m.index <= at) continue;
        m.index = m.index < at + remove ? at : m.index + inserted - remove;
        m.index = std::clamp(m.index, 0, end);
    }
    return true;
}

bool buffer_model::split(std::int32_t no, int at) {
    if (no < 1 || no > count()) return false;
    // The first half now has a line after it, so it cannot stay without an end. The second half
    // inherits the old line's end, none included.
    return split(no, at, end(no) == line_end::none ? new_end : end(no));
}

bool buffer_model::split(std::int32_t no, int at, line_end first_end) {
    if (no < 1 || no > count() || at < 0 || static_cast<std::size_t>(at) > line(no).size()) return false;
    // Held by value: the slot is overwritten next, and the insert may move the whole vector.
    const model_line old = lines_[static_cast<std::size_t>(no - 1)];
    lines_[static_cast<std::size_t>(no - 1)] = {shared(old.text->substr(0, static_cast<std::size_t>(at))), first_end};
    lines_.insert(lines_.begin() + no, {shared(old.text->substr(static_cast<std::size_t>(at))), old.end});
    // Has to come before the loop below. The other way round, a mark just moved to line no + 1
    // would be shifted once more. Split at 3, index 5 becomes index 2 of the new line, while index
    // 3 stays at the end of the first half.
    shift_after(no, +1);
    for (auto& [name, m] : marks)
        if (m.no == no && m.index > at) m = {no + 1, m.index - at};
    return true;
}

bool buffer_model::join(std::int32_t no) {
    if (no < 1 || no > count()) return false;
    if (no == count()) return true;  // the last line: nothing to join
    const int offset = static_cast<int>(line(no).size());
    lines_[static_cast<std::size_t>(no - 1)] = {shared(line(no) + line(no + 1)), end(no + 1)};
    lines_.erase(lines_.begin() + no);
    // One pass, so that no mark is moved twice. Behind a first line of 5 bytes, index 2 of the
    // joined line becomes 7; a mark without an index changes only its line.
    for (auto& [name, m] : marks)
        if (m.no == no + 1) m = {no, m.index < 0 ? -1 : m.index + offset};
        else if (m.no > no + 1) --m.no;
    return true;
}

bool buffer_model::set_end(std::int32_t no, line_end end) {
    if (no < 1 || no > count()) return false;
    lines_[static_cast<std::size_t>(no - 1)].end = end;
    return true;
}

bool buffer_model::insert(std::int32_t before, const std::vector<plain_line>& lines) {
    if (before < 1 || before > count() + 1) return false;
    model_lines linked;
    for (const plain_line& line : lines) linked.push_back({shared(line.text), line.end});
    lines_.insert(lines_.begin() + (before - 1), linked.begin(), linked.end());
    // Marks on the line that stood at `before` move down with it.
    shift_after(before - 1, static_cast<std::int32_t>(lines.size()));
    return true;
}

bool buffer_model::link(std::int32_t before, std::vector<plain_line> lines) {
    if (before < 1 || before > count() + 1 || lines.empty()) return false;
    // Only one of these two can apply: a run put at the end may need the old last line closed, a
    // run put further up may need its own last line closed.
    if (before == count() + 1 && end(count()) == line_end::none) set_end(count(), new_end);
    if (before <= count() && lines.back().end == line_end::none) lines.back().end = new_end;
    return insert(before, lines);
}

bool buffer_model::unlink(std::int32_t first, std::int32_t n) {
    // At least one line must remain. The range test subtracts instead of adding first and n, which
    // could overflow.
    if (first < 1 || n < 1 || n >= count() || first - 1 > count() - n) return false;
    const std::int32_t last = first + n - 1;
    const std::int32_t heir = last < count() ? first : first - 1;  // numbered as after the unlink
    lines_.erase(lines_.begin() + (first - 1), lines_.begin() + last);
    // Read after the erase, since heir is a number in the shortened text. A mark at index 9 lands
    // on 4 when the heir has 4 bytes.
    const int heir_end = static_cast<int>(line(heir).size());
    for (auto& [name, m] : marks)
        if (m.no >= first && m.no <= last) m = {heir, m.index < 0 ? -1 : std::min(m.index, heir_end)};
        else if (m.no > last) m.no -= n;
    return true;
}

bool buffer_model::apply(const change_op& told) {
    // told.count means bytes removed for chars, a line_end value for split and end, and a number
    // of lines for unlink and link.
    switch (told.kind) {
    case op_kind::chars: return replace_chars(told.no, told.at, told.count, told.payload);
    case op_kind::split: return valid_end(told.count) && split(told.no, told.at, static_cast<line_end>(told.count));
    // join itself accepts the last line as a change of nothing; a told join must really have
    // joined two lines.
    case op_kind::join: return told.no < count() && join(told.no);
    case op_kind::end: return valid_end(told.count) && set_end(told.no, static_cast<line_end>(told.count));
    case op_kind::unlink: return unlink(told.no, told.count);
    case op_kind::link: {
        std::vector<plain_line> lines;
        return payload_lines(told.payload, told.count, lines) && insert(told.no, lines);
    }
    }
    return false;
}

int model_find(std::string_view line, std::string_view pattern, int start, bool fold) {
    if (pattern.empty() || start < 0 || static_cast<std::size_t>(start) > line.size()) return -1;
    const bool at_end = pattern.back() == '\n';
    const std::string_view body = at_end ? pattern.substr(0, pattern.size() - 1) : pattern;
    if (body.find('\n') != std::string_view::npos || body.size() > line.size()) return -1;
    if (at_end) {
        // Only one position can match. In "abcab" the pattern "ab\n" is tried at 3 alone, and "\n"
        // by itself matches at the line's length.
        const std::size_t at = line.size() - body.size();
        return at >= static_cast<std::size_t>(start) && same_at(line, at, body, fold) ? static_cast<int>(at) : -1;
    }
    for (std::size_t at = static_cast<std::size_t>(start); at + body.size() <= line.size(); ++at)
        if (same_at(line, at, body, fold)) return static_cast<int>(at);
    return -1;
}

void PrintTo(const plain_line& line, std::ostream* out) {
    *out << '"' << line.text.substr(0, 40) << (line.text.size() > 40 ? "...\"" : "\"")
         << (line.end == line_end::lf ? " LF" : line.end == line_end::crlf ? " CR LF" : " no end");
}

// Each line is a 4-byte length in the machine's byte order, one byte for the end, then the text,
// so "hi" takes 7 bytes. Bytes left over after count lines make it false. Lines decoded before a
// failure stay in `lines`.
bool payload_lines(std::string_view payload, std::int32_t count, std::vector<plain_line>& lines) {
    std::size_t at = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        if (payload.size() < at + 5) return false;
        std::memcpy(&length, payload.data() + at, 4);
        const auto end = static_cast<unsigned char>(payload[at + 4]);
        at += 5;
        if (!valid_end(end) || payload.size() < at + length) return false;
        lines.push_back({std::string(payload.substr(at, length)), static_cast<line_end>(end)});
        at += length;
    }
    return at == payload.size();
}

}  // namespace mivo::testing
