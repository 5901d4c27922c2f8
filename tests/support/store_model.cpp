#include "support/store_model.h"

#include <algorithm>
#include <cstring>

namespace mivo::testing {

namespace {

line_text shared(std::string text) { return std::make_shared<const std::string>(std::move(text)); }

}  // namespace

buffer_model::buffer_model() : lines_{shared("")} {}

void buffer_model::shift_after(std::int32_t no, std::int32_t delta) {
    for (auto& [name, m] : marks)
        if (m.no > no) m.no += delta;
}

bool buffer_model::replace_chars(std::int32_t no, int at, int remove, std::string_view text) {
    if (no < 1 || no > count() || at < 0 || remove < 0) return false;
    const std::string& old = line(no);
    if (static_cast<std::size_t>(at) + static_cast<std::size_t>(remove) > old.size()) return false;
    std::string now = old;
    now.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(remove), text);
    const int inserted = static_cast<int>(text.size());
    const int end = static_cast<int>(now.size());
    lines_[static_cast<std::size_t>(no - 1)] = shared(std::move(now));
    for (auto& [name, m] : marks) {
        if (m.no != no || m.index <= at) continue;
        m.index = m.index < at + remove ? at : m.index + inserted - remove;
        m.index = std::clamp(m.index, 0, end);
    }
    return true;
}

bool buffer_model::split(std::int32_t no, int at) {
    if (no < 1 || no > count() || at < 0 || static_cast<std::size_t>(at) > line(no).size()) return false;
    const std::string old = line(no);
    lines_[static_cast<std::size_t>(no - 1)] = shared(old.substr(0, static_cast<std::size_t>(at)));
    lines_.insert(lines_.begin() + no, shared(old.substr(static_cast<std::size_t>(at))));
    shift_after(no, +1);
    for (auto& [name, m] : marks)
        if (m.no == no && m.index > at) m = {no + 1, m.index - at};
    return true;
}

bool buffer_model::join(std::int32_t no) {
    if (no < 1 || no > count()) return false;
    if (no == count()) return true;  // the last line: nothing to join
    const int offset = static_cast<int>(line(no).size());
    lines_[static_cast<std::size_t>(no - 1)] = shared(line(no) + line(no + 1));
    lines_.erase(lines_.begin() + no);
    for (auto& [name, m] : marks)
        if (m.no == no + 1) m = {no, m.index < 0 ? -1 : m.index + offset};
        else if (m.no > no + 1) --m.no;
    return true;
}

bool buffer_model::link(std::int32_t before, const std::vector<std::string>& texts) {
    if (before < 1 || before > count() + 1) return false;
    model_lines linked;
    for (const std::string& text : texts) linked.push_back(shared(text));
    lines_.insert(lines_.begin() + (before - 1), linked.begin(), linked.end());
    shift_after(before - 1, static_cast<std::int32_t>(texts.size()));
    return true;
}

bool buffer_model::unlink(std::int32_t first, std::int32_t n) {
    if (first < 1 || n < 1 || n >= count() || first - 1 > count() - n) return false;
    const std::int32_t last = first + n - 1;
    const std::int32_t heir = last < count() ? first : first - 1;  // numbered as after the unlink
    lines_.erase(lines_.begin() + (first - 1), lines_.begin() + last);
    const int heir_end = static_cast<int>(line(heir).size());
    for (auto& [name, m] : marks)
        if (m.no >= first && m.no <= last) m = {heir, m.index < 0 ? -1 : std::min(m.index, heir_end)};
        else if (m.no > last) m.no -= n;
    return true;
}

bool buffer_model::apply(const change_op& told) {
    switch (told.kind) {
    case op_kind::chars: return replace_chars(told.no, told.at, told.count, told.payload);
    case op_kind::split: return split(told.no, told.at);
    case op_kind::join: return told.no < count() && join(told.no);
    case op_kind::unlink: return unlink(told.no, told.count);
    case op_kind::link: {
        std::vector<std::string> texts;
        return payload_texts(told.payload, told.count, texts) && link(told.no, texts);
    }
    }
    return false;
}

bool payload_texts(std::string_view payload, std::int32_t count, std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint16_t length = 0;
        if (payload.size() < at + 2) return false;
        std::memcpy(&length, payload.data() + at, 2);
        at += 2;
        if (length == 0 || payload.size() < at + length || payload[at + length - 1] != '\n') return false;
        texts.emplace_back(payload.substr(at, length - 1u));
        at += length;
    }
    return at == payload.size();
}

}  // namespace mivo::testing
