/*
 * Works out candidate language names from a single line of text, either from a "#!" interpreter
 * path or from an Emacs or Vim mode line. The parsing runs on string views, with next_word taking
 * words off the front of a shrinking view, and strings are made for the results. The two public
 * functions keep no state and don't depend on each other; both give an empty result when the line
 * holds nothing they recognise. An Emacs mode wins, and the Vim form is read when that comes back
 * empty.
 */
#include "syntax/first_line.h"

#include <algorithm>
#include <cctype>

namespace mivo {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The next word of `rest` (blanks delimit), taken off it.
std::string_view next_word(std::string_view& rest, std::string_view delimiters = " \t\r") {
    const std::size_t start = rest.find_first_not_of(delimiters);
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    // find_first_of gives npos when the word runs to the end of `rest`; min turns that into the
    // length, since remove_prefix may not go past the end.
    const std::size_t end = std::min(rest.find_first_of(delimiters), rest.size());
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

std::string_view base_name(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool version_char(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        // tolower takes an unsigned char value or EOF, so a byte above 0x7F must not reach it as a
        // negative char.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string emacs_mode(std::string_view line) {
    const std::size_t open = line.find("-*-");
    if (open == std::string_view::npos) return {};
    const std::size_t close = line.find("-*-", open + 3);
    if (close == std::string_view::npos) return {};
    const std::string_view inner = trimmed(line.substr(open + 3, close - open - 3));
    if (inner.find(':') == std::string_view::npos) return std::string(inner);  // -*- c++ -*-
    for (std::string_view rest = inner; !rest.empty();) {
        const std::size_t semicolon = std::min(rest.find(';'), rest.size());
        const std::string_view part = rest.substr(0, semicolon);
        // Takes off the part with its semicolon. The last part may have none, so the step is held
        // to what is left, and the loop ends on an empty `rest`.
        rest.remove_prefix(std::min(semicolon + 1, rest.size()));
        const std::size_t colon = part.find(':');
        if (colon != std::string_view::npos && same_ignoring_case(trimmed(part.substr(0, colon)), "mode"))
            return std::string(trimmed(part.substr(colon + 1)));
    }
    // Variables without a mode, as in "-*- coding: x -*-", name nothing, so a Vim modeline still
    // gets its turn.
    return {};
}

// Where a Vim modeline's options start ("vim:", "vi:", "ex:", "vim600:"
// after a blank or at the line's start), or npos.
std::size_t vim_options(std::string_view line) {
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (at > 0 && !blank(line[at - 1])) continue;
        std::string_view rest = line.substr(at);
        std::size_t word = 0;
        if (rest.starts_with("vim") || rest.starts_with("Vim"))
            word = 3;
        else if (rest.starts_with("vi") || rest.starts_with("ex"))
            word = 2;
        else
            continue;
        while (word < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[word])) || rest[word] == '<' ||
                                      rest[word] == '>' || rest[word] == '='))
            ++word;
        // In "// vim: set ft=cpp :" `at` is 3 and `word` is 3, so the options start at 7, just
        // past the colon.
        if (word < rest.size() && rest[word] == ':') return at + word + 1;
    }
    return std::string_view::npos;
}

std::string vim_file_type(std::string_view line) {
    const std::size_t start = vim_options(line);
    if (start == std::string_view::npos) return {};
    std::string_view rest = line.substr(start);
    // The colon delimits too, so "vim:ts=4:ft=cpp" splits like the blank-separated form; "set"
    // matches no key and is passed over.
    for (std::string_view option; !(option = next_word(rest, " \t\r:")).empty();) {
        for (std::string_view key : {"ft=", "filetype=", "syntax=", "syn="})
            if (option.starts_with(key) && option.size() > key.size()) return std::string(option.substr(key.size()));
    }
    return {};
}

}  // namespace

std::vector<std::string> interpreter_names(std::string_view line) {
    if (!line.starts_with("#!")) return {};
    std::string_view rest = line.substr(2);
    std::string_view program = base_name(next_word(rest));
    if (program == "env") {
        // env's options and VAR=value settings stand before the program.
        do program = next_word(rest);
        while (!program.empty() && (program.front() == '-' || program.find('=') != std::string_view::npos));
        program = base_name(program);
    }
    // A bare "#!" ends here, as does `env` with no program after it.
    if (program.empty()) return {};
    std::vector<std::string> names{std::string(program)};
    // python3.11 is also python3 and python; lua5.4 also lua.
    for (std::size_t dot = program.rfind('.'); dot != std::string_view::npos && dot > 0; dot = program.rfind('.')) {
        program = program.substr(0, dot);
        names.emplace_back(program);
    }
    // Cuts a trailing version off the shortest name so far: "python3" gives "python", and
    // "ruby-2.7", already cut to "ruby-2", gives "ruby". A name made only of version characters
    // adds nothing, because `end` reaches 0.
    std::size_t end = program.size();
    while (end > 0 && version_char(program[end - 1])) --end;
    if (end > 0 && end < program.size()) names.emplace_back(program.substr(0, end));
    return names;
}

std::string mode_line_language(std::string_view line) {
    std::string mode = emacs_mode(line);
    return mode.empty() ? vim_file_type(line) : mode;
}

}  // namespace mivo
