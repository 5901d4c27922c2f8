#include "text/regex_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <utility>

#include "platform/utf8_char.h"

namespace mivo {

namespace {

// What one line's match may take beyond the match limit: the interpreter's
// backtracking frames, and the JIT's stack, grown as needed up to its size.
constexpr std::uint32_t heap_limit_kib = 64 * 1024;
constexpr std::size_t jit_stack_start = 64 * 1024;
constexpr std::size_t jit_stack_max = 4 * 1024 * 1024;

// Whether the pattern may hold an item that PCRE2_UCP changes (\b \B \d \D
// \s \S \w \W and the POSIX classes: case folding is Unicode in UTF mode
// without it). Guessing yes costs only speed: UCP slows some patterns that
// do not need it by half ([0-9]+).
bool may_need_ucp(std::string_view pattern) {
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '[' && pattern[i + 1] == ':') return true;
        if (pattern[i] == '\\' && std::string_view("bBdDsSwW").find(pattern[i + 1]) != std::string_view::npos)
            return true;
    }
    return false;
}

std::uint32_t compile_options(std::string_view pattern, regex_mode mode) {
    std::uint32_t options = PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C;
    if (mode.ignore_case) options |= PCRE2_CASELESS;
    if (mode.utf8) options |= PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (mode.utf8 && may_need_ucp(pattern)) options |= PCRE2_UCP;
    return options;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Characters of UTF-8 text before `offset` bytes (each byte in code page 437).
int characters_before(std::string_view text, std::size_t offset, bool utf8) {
    offset = std::min(offset, text.size());
    if (!utf8) return static_cast<int>(offset);
    return static_cast<int>(std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset),
                                          [](char c) { return !is_continuation(static_cast<unsigned char>(c)); }));
}

std::string pcre2_reason(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return length > 0 ? std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length))
                      : "unknown error " + std::to_string(code);
}

}  // namespace

// The PCRE2 objects of one compiled pattern, made together and freed
// together.
struct regex_matcher::pcre {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* jit_stack = nullptr;
    bool jit = false;

    pcre() = default;
    pcre(const pcre&) = delete;
    pcre& operator=(const pcre&) = delete;
    ~pcre() {
        pcre2_jit_stack_free(jit_stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
};

regex_matcher::regex_matcher(std::string_view pattern, regex_mode mode) : mode_(mode) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    auto made = std::make_unique<pcre>();
    made->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                               compile_options(pattern, mode), &code, &offset, nullptr);
    if (!made->code) {
        error_ = {pcre2_reason(code), characters_before(pattern, offset, mode.utf8)};
        return;
    }
    // Without a JIT for this processor the interpreter matches: slower, the same.
    made->jit = pcre2_jit_compile(made->code, PCRE2_JIT_COMPLETE) == 0;
    made->data = pcre2_match_data_create_from_pattern(made->code, nullptr);
    made->context = pcre2_match_context_create(nullptr);
    made->jit_stack = pcre2_jit_stack_create(jit_stack_start, jit_stack_max, nullptr);
    if (!made->data || !made->context || !made->jit_stack) {
        error_ = {pcre2_reason(PCRE2_ERROR_NOMEMORY), 0};
        return;
    }
    pcre2_set_match_limit(made->context, match_limit);
    pcre2_set_heap_limit(made->context, heap_limit_kib);
    pcre2_jit_stack_assign(made->context, nullptr, made->jit_stack);
    std::uint32_t captures = 0;
    pcre2_pattern_info(made->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    group_count_ = static_cast<int>(captures) + 1;
    code_ = std::move(made);
}

regex_matcher::~regex_matcher() = default;
regex_matcher::regex_matcher(regex_matcher&&) noexcept = default;
regex_matcher& regex_matcher::operator=(regex_matcher&&) noexcept = default;

std::string regex_matcher::error_message() const {
    return " Pattern Error at " + std::to_string(error_.offset) + ": " + error_.reason;
}

regex_result regex_matcher::run(std::string_view line, std::size_t from, bool anchored) {
    const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
    // pcre2_jit_match skips pcre2_match's checks of its arguments, some 10 ns
    // a line; an anchored try is the interpreter's (the JIT has no such mode).
    const int rc = code_->jit && !anchored
                       ? pcre2_jit_match(code_->code, subject, line.size(), from, 0, code_->data, code_->context)
                       : pcre2_match(code_->code, subject, line.size(), from, anchored ? PCRE2_ANCHORED : 0,
                                     code_->data, code_->context);
    if (rc >= 0) return regex_result::found;
    switch (rc) {
        case PCRE2_ERROR_NOMATCH:
            return regex_result::not_found;
        case PCRE2_ERROR_MATCHLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
        case PCRE2_ERROR_JIT_STACKLIMIT:
            return regex_result::limit;
        default:
            return regex_result::error;
    }
}

regex_result regex_matcher::find(std::string_view line, text_index from) {
    if (!compiled() || from.value() < 0 || static_cast<std::size_t>(from.value()) > line.size())
        return regex_result::not_found;
    return run(line, static_cast<std::size_t>(from.value()), false);
}

// Going forward from match to match finds the last match `last` that starts
// before `at`; no match starts between where the search went on after it and
// `at`. So the last start lies in [last.start, min(resume, at)): tried
// anchored from the right, the first that matches is it; when none does,
// `last` is found again, which puts its groups back.
regex_result regex_matcher::find_before(std::string_view line, text_index at) {
    if (!compiled()) return regex_result::not_found;
    at = std::clamp(at, text_index(0), text_index(static_cast<int>(line.size())));
    std::optional<text_span> last;
    text_index last_from(0);
    for (text_index from(0); from <= at;) {
        const regex_result r = run(line, static_cast<std::size_t>(from.value()), false);
        if (r == regex_result::not_found) break;
        if (r != regex_result::found) return r;
        if (match().start >= at) break;
        last = match();
        last_from = from;
        from = resume_at(line);
    }
    if (!last) return regex_result::not_found;
    const regex_result r = later_start_before(line, *last, at);
    return r == regex_result::not_found ? run(line, static_cast<std::size_t>(last_from.value()), false) : r;
}

regex_result regex_matcher::later_start_before(std::string_view line, text_span last, text_index at) {
    const text_index resume = last.length() > 0 ? last.end : last.start + 1;
    for (text_index p = std::min(resume, at) - 1; p > last.start; --p) {
        if (mode_.utf8 && is_continuation(static_cast<unsigned char>(line[static_cast<std::size_t>(p.value())])))
            continue;
        const regex_result r = run(line, static_cast<std::size_t>(p.value()), true);
        if (r == regex_result::found && match().start > last.start && match().start < at) return r;
        if (r != regex_result::found && r != regex_result::not_found) return r;
    }
    return regex_result::not_found;
}

text_span regex_matcher::match() const {
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(code_->data);
    return {text_index(static_cast<int>(v[0])), text_index(static_cast<int>(v[1]))};
}

std::optional<text_span> regex_matcher::group(int n) const {
    if (!compiled() || n < 0 || n >= group_count_) return std::nullopt;
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(code_->data);
    if (v[2 * n] == PCRE2_UNSET) return std::nullopt;
    return text_span{text_index(static_cast<int>(v[2 * n])), text_index(static_cast<int>(v[2 * n + 1]))};
}

match_groups regex_matcher::groups() const {
    match_groups all;
    for (int n = 0; n < static_cast<int>(all.size()); ++n) all[static_cast<std::size_t>(n)] = group(n);
    return all;
}

text_index regex_matcher::resume_at(std::string_view line) const {
    const text_span m = match();
    if (m.length() > 0) return m.end;
    const std::size_t end = static_cast<std::size_t>(m.end.value());
    if (end >= line.size()) return m.end + 1;
    if (!mode_.utf8) return m.end + 1;
    return m.end + utf8_char_at(line.data() + end, line.data() + line.size()).size;
}

}  // namespace mivo
