/*
 * Holds the table of settings and checks names and values against it. Each row pairs a name with a
 * predicate; many predicates only ask a parser of text_settings whether it gives a value, so a
 * line is accepted by the same rule that later reads it. check_setting finds the row and calls its
 * predicate, and describe_setting_names lays the same rows out as text. No value is stored or
 * applied here.
 */
#include "editor/setting_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "editor/text_settings.h"
#include "platform/environment.h"

namespace mivo {

namespace {

// Compares without regard to case. The lengths are tested first because std::equal is given no end
// for b and would read past a shorter one.
bool same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // A plain char may be negative for bytes from 128 up, and tolower is undefined for
               // such values other than EOF.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: 25x stops before the x, a number too large for int gives an
    // error, and -0, which parses as 0, is refused by its sign. The empty test comes first, as
    // front() needs a character.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || text.front() == '-')
        return std::nullopt;
    return value;
}

bool any_command(std::string_view text) { return !text.empty(); }
bool monochrome(std::string_view text) { return text == "7"; }
bool zero_or_one(std::string_view text) { return text == "0" || text == "1"; }
bool clipboard_choice(std::string_view text) { return same(text, "osc52") || same(text, "off"); }
bool memory_size(std::string_view text) { return parse_memory_setting(text).has_value(); }
bool row_count(std::string_view text) {
    const auto rows = whole_number(text);
    return rows && *rows >= 1 && *rows <= 10000;
}
bool charset(std::string_view text) { return parse_charset(text).has_value(); }
bool newline(std::string_view text) { return parse_newline(text).has_value(); }
bool tab_width(std::string_view text) { return parse_tab_width(text).has_value(); }
bool indent(std::string_view text) { return parse_indent(text).has_value(); }
bool on_off(std::string_view text) { return parse_on_off(text).has_value(); }
bool search_case(std::string_view text) { return parse_search_case(text).has_value(); }
bool search_direction(std::string_view text) { return parse_search_direction(text).has_value(); }
bool pc_only(std::string_view text) { return parse_pc_choice(text).has_value(); }

// The order here is the order of the listing, and a newline inside an effect starts a continuation
// line there. The table is static, so pointers and spans into it stay good for the whole run.
constexpr setting_name names[] = {
    {"MIVO_VIDEO", "7", "7: the monochrome-adapter attributes", monochrome},
    {"MIVO_MOUSE", "0 or 1", "0: no mouse, the terminal's own selection works", zero_or_one},
    {"MIVO_CLIPBOARD", "osc52 or off",
     "osc52 or off: blocks copied to a register go, or do not\n"
     "go, to the terminal's clipboard (default: where the\n"
     "terminal takes it)",
     clipboard_choice},
    {"MIVO_MEMORY", "a number of bytes, or with a K, M or G suffix",
     "memory for text, in bytes or with a K, M or G suffix", memory_size},
    {"MIVO_PRINTER", "a command", "the command that receives printed text (default lpr)", any_command},
    {"MIVO_ROWS", "a number of rows", "25: keep the PC's 25 rows on a taller terminal", row_count},
    {"MIVO_CHARSET", "CP437 or UTF-8",
     "UTF-8 or CP437: how the bytes of the text are characters\n"
     "(default: UTF-8 in a UTF-8 locale by LC_ALL, LC_CTYPE or\n"
     "LANG, else CP437)",
     charset},
    {"MIVO_NEWLINE", "CRLF or LF",
     "LF (default) or CRLF: line ends of buffers that are not\n"
     "from a file",
     newline},
    {"MIVO_TAB_WIDTH", "a number from 1 to 16", "the tab width at start (default 4; Ctrl-T)", tab_width},
    {"MIVO_INDENT", "tabs or spaces",
     "tabs (default) or spaces: how buffers are indented, kept\n"
     "for each buffer (Tab still inserts a tab)",
     indent},
    {"MIVO_INSERT", "on or off", "on (default) or off: insert or overwrite (Ins)", on_off},
    {"MIVO_AUTOINDENT", "on or off", "on (default) or off: auto-indent (Alt-I)", on_off},
    {"MIVO_SEARCH_CASE", "exact or ignore", "exact (default) or ignore: case in searches (Ctrl-S)", search_case},
    {"MIVO_SEARCH_DIRECTION", "down or up", "down (default) or up: where searches go (Ctrl-D)", search_direction},
    {"MIVO_EDITORCONFIG", "on or off", "on (default) or off: read .editorconfig files", on_off},
    {"MIVO_TABS", "PC", "reserved (PC: the PC's tab stops); read by nothing yet", pc_only},
    {"MIVO_SCREEN", "PC", "PC: the PC's 80 columns (default: the terminal's width)", pc_only},
    {"MIVO_SYNTAX", "on or off", "reserved (off: no syntax colours); read by nothing yet", on_off},
};

}  // namespace

std::optional<bool> parse_on_off(std::string_view text) {
    if (same(text, "on")) return true;
    if (same(text, "off")) return false;
    return std::nullopt;
}

std::span<const setting_name> setting_names() { return names; }

const setting_name* find_setting(std::string_view name) {
    // Names match exactly, case included: mivo_rows finds nothing.
    for (const setting_name& n : names)
        if (name == n.name) return &n;
    return nullptr;
}

std::string check_setting(std::string_view name, std::string_view value) {
    const setting_name* known = find_setting(name);
    // An unknown name is the caller's text and goes through printable; for a known one the table's
    // own spelling is used.
    if (!known) return printable(name) + " is not a setting";
    if (!known->valid(value)) return std::string(known->name) + " must be " + known->values;
    return {};
}

std::string describe_setting_names() {
    std::string text;
    for (const setting_name& n : names) {
        std::string name = n.name;
        // Names are padded to 22, which with the two leading spaces puts the effects after 24
        // characters. MIVO_SEARCH_DIRECTION has 21 and just fits; a longer name would still get
        // one space but push its effect to the right.
        name.resize(std::max<std::size_t>(name.size() + 1, 22), ' ');
        text += "  " + name;
        // The 24 spaces line continuation lines up with the first: 2 before the name plus 22 for
        // it.
        for (const char c : std::string_view(n.effect)) text += c == '\n' ? std::string("\n") + std::string(24, ' ') : std::string(1, c);
        text += '\n';
    }
    return text;
}

}  // namespace mivo
