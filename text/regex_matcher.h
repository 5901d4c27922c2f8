// A regular expression (PCRE2, its JIT on) matched against one line at a
// time: the line's content without its end, any bytes, any length.
//
//   pattern ──compile──► code (+ JIT) ──┐
//                                       ├─► find(line, from)        leftmost match, start >= from
//   match data (groups 0..n) ◄──────────┤   find_before(line, at)   rightmost match, start < at
//   match context (limits, JIT stack) ──┘   resume_at(line)         where the next find goes on
//
// The pattern is compiled once, and its match data and match context are
// made once with it, so matching a line allocates nothing.
//
// How lines are matched:
//   - `^` and `$` are the line's ends and nothing else (PCRE2_DOLLAR_ENDONLY,
//     no multi-line mode), and a match never spans lines: each line is
//     matched alone.
//   - UTF-8 text: PCRE2_UTF with PCRE2_MATCH_INVALID_UTF, so a line that is
//     not valid UTF-8 is searched rather than refused (no match crosses or
//     holds a byte that is no character), and PCRE2_UCP, so that \w, \d, \b
//     and the POSIX classes know every script's letters and digits and a
//     whole word ends where its letters end (set only for a pattern that
//     holds one of them: it slows others that do not need it). Ignoring case
//     is Unicode case folding (É and é, Σ σ ς).
//   - Code page 437 text: bytes, PCRE2's built-in ASCII tables; ignoring case
//     folds A to Z only, as the plain search does.
//   - \C, which could stop a match inside a UTF-8 character, is refused.
//   - A match that runs into PCRE2's limits (backtracking, depth, heap, JIT
//     stack) is a result of its own, never "not found".
//   - After an empty match (x*, ^) the next search starts one character on
//     (a whole character in UTF-8 text: a sequence and the combining marks
//     after it), so that going on from match to match always ends.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/units.h"

namespace mivo {

// Bytes [start, end) of a line.
struct text_span {
    text_index start;
    text_index end;

    int length() const { return end - start; }
    friend bool operator==(const text_span&, const text_span&) = default;
};

// Groups \0 to \9 of a match: the whole match and the first nine groups,
// nullopt for a group that took no part in the match or that the pattern
// does not have.
using match_groups = std::array<std::optional<text_span>, 10>;

enum class regex_result {
    found,
    not_found,
    limit,  // PCRE2 gave up (match limit, depth, heap, JIT stack): "too complex"
    error,  // any other failure of the match (out of memory)
};

struct regex_mode {
    bool ignore_case = false;
    bool utf8 = false;  // the text is UTF-8; else bytes of code page 437
};

// Why a pattern did not compile: PCRE2's reason, and where (characters of the
// pattern read before the fault, as PCRE2 counts its offset).
struct regex_error {
    std::string reason;
    int offset = 0;
};

class regex_matcher {
public:
    // How often PCRE2 may go round its matching loop on one line (its own
    // default, named here so that the figure is ours).
    static constexpr unsigned match_limit = 10'000'000;

    regex_matcher(std::string_view pattern, regex_mode mode);
    ~regex_matcher();
    regex_matcher(regex_matcher&&) noexcept;
    regex_matcher& operator=(regex_matcher&&) noexcept;

    // False when the pattern did not compile; error() says why.
    bool compiled() const { return code_ != nullptr; }
    const regex_error& error() const { return error_; }
    // The message row's text for error(): " Pattern Error at 1: missing closing parenthesis".
    std::string error_message() const;
    regex_mode mode() const { return mode_; }
    // Groups the pattern has, \0 counted.
    int group_count() const { return group_count_; }

    // The leftmost match in `line` that starts at `from` or later (from
    // past the line's end: not_found).
    regex_result find(std::string_view line, text_index from);
    // The match that starts last before `at` (at most the line's length).
    regex_result find_before(std::string_view line, text_index at);

    // The last match found (valid after find or find_before gave found).
    text_span match() const;
    std::optional<text_span> group(int n) const;
    match_groups groups() const;
    // Where a search after the last match goes on: its end, or one character
    // past an empty match (past the line's end when the line is done).
    text_index resume_at(std::string_view line) const;

private:
    struct pcre;
    regex_result run(std::string_view line, std::size_t from, bool anchored);
    regex_result later_start_before(std::string_view line, text_span last, text_index at);

    regex_mode mode_;
    regex_error error_;
    int group_count_ = 0;
    std::unique_ptr<pcre> code_;
};

}  // namespace mivo
