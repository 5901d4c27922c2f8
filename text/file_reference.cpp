/*
 * Finds file names in a line of program output, with or without a line number, and joins them to a
 * directory. for_each_place() walks the line from left to right and hands each place to a visitor;
 * file_place_at() and named_place() differ in which of them they pick. For a relative name,
 * make_directory_above() finds the directory make was working in, which resolve_place_name() then
 * puts in front.
 */
#include "text/file_reference.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace mivo {

namespace {

// Compared by hand because the <cctype> functions follow the locale and must not be given a
// negative char.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Quotation marks that messages put around names: ‘ ’ “ ” « ».
bool is_quote_at(std::string_view line, std::size_t i) {
    static constexpr std::string_view quotes[] = {"\xe2\x80\x98", "\xe2\x80\x99", "\xe2\x80\x9c",
                                                  "\xe2\x80\x9d", "\xc2\xab", "\xc2\xbb"};
    return std::any_of(std::begin(quotes), std::end(quotes),
                       [&](std::string_view q) { return line.substr(i, q.size()) == q; });
}

// Bytes file names are made of: letters, digits, a few marks, and every
// byte of a character beyond ASCII but the quotation marks.
bool is_name_byte(std::string_view line, std::size_t i) {
    const char c = line[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
        if (is_quote_at(line, i)) return false;
        // the later bytes of a quotation mark
        for (std::size_t back = 1; back <= 2 && back <= i; ++back)
            if (is_quote_at(line, i - back)) return false;
        return true;
    }
    return is_alnum(c) || std::strchr("_./-+~@%#=", c) != nullptr;
}

bool names_a_file(std::string_view name) {
    // Something other than digits, dots and slashes is needed, so "3.14" and "../.." are no names
    // but "3.c" is. The '<' test turns away Python's "<stdin>".
    return !name.empty() && name.front() != '<' &&
           std::any_of(name.begin(), name.end(), [](char c) { return !is_digit(c) && c != '.' && c != '/'; });
}

// A number from 1 at `i` that no letter, digit or slash follows; its end.
std::optional<std::size_t> number_at(std::string_view line, std::size_t i, std::int32_t& value) {
    // The limit is checked after each digit, so the 64-bit sum cannot overflow however long the
    // number is. `value` is written only on success: "12:" gives 12 and the index of the colon,
    // while "0", "12ab" and "12/" give nullopt.
    std::int64_t n = 0;
    std::size_t end = i;
    while (end < line.size() && is_digit(line[end])) {
        n = n * 10 + (line[end] - '0');
        if (n > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
        ++end;
    }
    if (end == i || n == 0) return std::nullopt;
    if (end < line.size() && (is_alnum(line[end]) || line[end] == '_' || line[end] == '/')) return std::nullopt;
    value = static_cast<std::int32_t>(n);
    return end;
}

bool starts_with_at(std::string_view line, std::size_t i, std::string_view text) {
    return line.substr(i, text.size()) == text;
}

// After a name ending at `end`: :LINE[:COL], (LINE[,COL]) or " line LINE"
// (the last only when `after_at`). The end of the place, or nullopt.
std::optional<std::size_t> line_after_name(std::string_view line, std::size_t end, bool after_at, file_place& p) {
    // In "a.c:12:5: error" the place ends after the 5. In "a.c:12: error" no column follows, so it
    // ends after the 12 and the column stays as it was. The form in parentheses is stricter:
    // "a.c(12,x)" is no place at all.
    if (starts_with_at(line, end, ":")) {
        const auto line_end = number_at(line, end + 1, p.line);
        if (!line_end) return std::nullopt;
        if (starts_with_at(line, *line_end, ":"))
            if (const auto column_end = number_at(line, *line_end + 1, p.column)) return column_end;
        return line_end;
    }
    if (starts_with_at(line, end, "(")) {
        auto at = number_at(line, end + 1, p.line);
        if (at && starts_with_at(line, *at, ",")) at = number_at(line, *at + 1, p.column);
        if (!at || !starts_with_at(line, *at, ")")) return std::nullopt;
        return *at + 1;
    }
    if (after_at && starts_with_at(line, end, " line ")) return number_at(line, end + 6, p.line);
    return std::nullopt;
}

// File "NAME", line LINE (Python's tracebacks).
std::optional<file_place> python_place(std::string_view line, std::size_t i) {
    constexpr std::string_view head = "File \"";
    if (!starts_with_at(line, i, head)) return std::nullopt;
    const std::size_t name_start = i + head.size();
    const std::size_t quote = line.find('"', name_start);
    if (quote == std::string_view::npos || !starts_with_at(line, quote, "\", line ")) return std::nullopt;
    file_place p;
    p.name = std::string(line.substr(name_start, quote - name_start));
    // The 8 steps over the closing quote and `, line `, to the first digit. The name may hold
    // spaces, as only the quotes bound it.
    const auto end = number_at(line, quote + 8, p.line);
    if (!end || !names_a_file(p.name)) return std::nullopt;
    p.span = {text_index(static_cast<int>(i)), text_index(static_cast<int>(*end))};
    return p;
}

// Every place of the line in order, named and bare; `visit` returns false
// to stop.
void for_each_place(std::string_view line, const std::function<bool(const file_place&)>& visit) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (const auto p = python_place(line, i)) {
            if (!visit(*p)) return;
            i = static_cast<std::size_t>(p->span.end.value());
            continue;
        }
        // A name is taken up only at its first byte; starting in the middle would report the tail
        // of a longer name.
        if (!is_name_byte(line, i) || (i > 0 && is_name_byte(line, i - 1))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && is_name_byte(line, end)) ++end;
        file_place p;
        const std::string_view name = line.substr(i, end - i);
        // The space or line start before "at " keeps words such as "that" from counting.
        const bool after_at = i >= 3 && line.substr(i - 3, 3) == "at " && (i == 3 || line[i - 4] == ' ');
        const bool after_colon = i > 0 && line[i - 1] == ':';
        std::optional<std::size_t> place_end;
        if (!after_colon && names_a_file(name)) place_end = line_after_name(line, end, after_at, p);
        if (place_end) {
            p.name = std::string(name);
        } else {
            // A form that failed half-way may have left its number in p: "a.c(12 " has already set
            // the line to 12, which must not go out with a bare name.
            p = file_place{};
            std::string_view bare = name;
            while (!bare.empty() && bare.back() == '.') bare.remove_suffix(1);
            // A bare name needs a dot or a slash, or every plain word would count as a file. Dots
            // at its end are taken as punctuation, so "see notes.txt." gives "notes.txt".
            if (names_a_file(bare) && bare.find_first_of("./") != std::string_view::npos) p.name = std::string(bare);
        }
        p.span = {text_index(static_cast<int>(i)),
                  text_index(static_cast<int>(place_end ? *place_end : i + p.name.size()))};
        if (!p.name.empty() && !visit(p)) return;
        i = place_end ? *place_end : end;
    }
}

// Both ends count, so a cursor just behind the last character is still on the place.
bool holds(const text_span& span, text_index at) { return span.start <= at && at <= span.end; }

}  // namespace

std::optional<file_place> file_place_at(std::string_view line, text_index at) {
    std::vector<file_place> places;
    for_each_place(line, [&](const file_place& p) {
        places.push_back(p);
        return true;
    });
    const auto named_here = std::find_if(places.begin(), places.end(),
                                         [&](const file_place& p) { return p.names_line() && holds(p.span, at); });
    if (named_here != places.end()) return *named_here;
    const auto bare_here = std::find_if(places.begin(), places.end(),
                                        [&](const file_place& p) { return !p.names_line() && holds(p.span, at); });
    if (bare_here != places.end()) return *bare_here;
    return named_place(line);
}

std::optional<file_place> named_place(std::string_view line) {
    std::optional<file_place> found;
    for_each_place(line, [&](const file_place& p) {
        if (p.names_line()) found = p;
        return !found;
    });
    return found;
}

bool holds_named_place(std::string_view line) { return named_place(line).has_value(); }

namespace {

// make's "make[1]: Entering directory '/src'" (or `/src'): the directory, or
// nullopt for a line that is not make's.
std::optional<std::string> make_changes(std::string_view line, std::string_view what) {
    // For "make[1]: Entering directory '/src'" the program part is "make[1]", cut to "make" before
    // the comparison; "gmake" passes too. The last quote closes the name, so a directory may have
    // an apostrophe in it.
    const std::size_t at = line.find(what);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view program = line.substr(0, at);
    if (!program.empty() && program.back() == ']') program = program.substr(0, program.rfind('['));
    if (program.size() < 4 || program.substr(program.size() - 4) != "make") return std::nullopt;
    std::string_view rest = line.substr(at + what.size());
    if (rest.empty() || (rest.front() != '\'' && rest.front() != '`')) return std::nullopt;
    const std::size_t close = rest.rfind('\'');
    if (close == 0 || close == std::string_view::npos) return std::nullopt;
    return std::string(rest.substr(1, close - 1));
}

}  // namespace

std::string make_directory_above(const std::function<std::string_view(std::int32_t)>& line_at,
                                 std::int32_t line_no) {
    // Read upwards, a "Leaving" line cancels the "Entering" line above it. Above an error that
    // follows entering /src, entering /src/lib and leaving /src/lib, `left` goes to 1, back to 0,
    // and /src is the answer.
    int left = 0;  // directories left below the line looked at, not yet entered above it
    for (std::int32_t n = line_no - 1; n >= 1; --n) {
        const std::string_view line = line_at(n);
        if (make_changes(line, ": Leaving directory ")) {
            ++left;
        } else if (auto entered = make_changes(line, ": Entering directory ")) {
            if (left == 0) return *entered;
            --left;
        }
    }
    return {};
}

std::string resolve_place_name(std::string_view name, const place_directories& directories) {
    while (name.substr(0, 2) == "./") name.remove_prefix(2);
    if (!name.empty() && name.front() == '/') return std::string(name);
    std::string base;
    // The make directory may itself be relative, so it is resolved first, with an empty make
    // directory to end the recursion. For "x.c", make directory "lib" and buffer file "/w/log",
    // the base is "/w/lib" and the result "/w/lib/x.c".
    if (!directories.make_directory.empty()) {
        base = resolve_place_name(directories.make_directory,
                                  {directories.buffer_file, directories.start_directory, {}});
    } else if (const std::size_t slash = directories.buffer_file.rfind('/'); slash != std::string::npos) {
        base = directories.buffer_file.substr(0, slash);
    } else {
        base = directories.start_directory;
    }
    // The base is empty for a buffer file directly under the root, such as "/log", and then stands
    // for "/".
    if (name.empty()) return base.empty() ? std::string("/") : base;
    if (base.empty() || base.back() != '/') base += '/';
    return base + std::string(name);
}

}  // namespace mivo
