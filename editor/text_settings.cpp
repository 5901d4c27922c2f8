/*
 * Turns setting texts into values, gathers them in a text_settings and copies that into the
 * editor. read_text_settings asks the lookup for one name at a time; a value its parser refuses is
 * passed over and reported in a single shared complaint, where the first one wins. The parsers
 * give nullopt for what they do not know, and setting_names.cpp uses them for its own checks.
 */
#include "editor/text_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "editor/editor.h"
#include "editor/setting_names.h"

namespace mivo {

namespace {

std::string upper(std::string_view text) {
    std::string s(text);
    // The lambda takes unsigned char because toupper is undefined for negative values other than
    // EOF.
    std::ranges::transform(s, s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Reads one setting when it is set and not empty: `parse` gives its value,
// or nothing, and then the first such complaint is kept.
template <class T, class Parse>
void read_one(env_lookup lookup, const char* name, Parse parse, T& value, std::string& complaint) {
    const char* text = lookup(name);
    if (!text || !*text) return;
    if (const auto parsed = parse(text)) {
        value = *parsed;
    } else if (complaint.empty()) {
        // The wording comes from the setting's table row, so it matches check_setting; the
        // fallback words are for a name the table lacks.
        const setting_name* known = find_setting(name);
        complaint = std::string(name) + " must be " + (known ? known->values : "something else");
    }
}

void read_charset(env_lookup lookup, text_settings& s) {
    const char* charset = lookup("MIVO_CHARSET");
    // An empty value and one not understood both leave chosen empty and go on to the locale; only
    // the second complains.
    const std::optional<bool> chosen = charset && *charset ? parse_charset(charset) : std::nullopt;
    if (chosen) {
        s.utf8_text = *chosen;
        s.charset_source = "MIVO_CHARSET";
        return;
    }
    // Assigned without a test for an earlier complaint, which holds because read_text_settings
    // calls this before read_one.
    if (charset && *charset) s.complaint = "MIVO_CHARSET must be CP437 or UTF-8";
    // Replaces the struct's default of true: with no locale variable set, the text is CP437 and
    // charset_source stays empty.
    s.utf8_text = false;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = lookup(name);
        // The first variable with a value decides alone: LC_ALL=C with LANG=C.UTF-8 gives CP437,
        // since LANG is then not asked.
        if (!value || !*value) continue;
        s.utf8_text = locale_is_utf8(value);
        s.charset_source = std::string(name) + "=" + printable(value);
        return;
    }
}

}  // namespace

std::optional<bool> parse_charset(std::string_view text) {
    const std::string s = upper(text);
    if (s == "UTF-8" || s == "UTF8") return true;
    if (s == "CP437") return false;
    return std::nullopt;
}

std::optional<bool> parse_newline(std::string_view text) {
    const std::string s = upper(text);
    if (s == "LF") return true;
    if (s == "CRLF") return false;
    return std::nullopt;
}

std::optional<int> parse_tab_width(std::string_view text) {
    int width = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    // from_chars stops at the first character it cannot use, so 8x leaves end short of the text's
    // end and is refused; 0 and 17 fail the range below.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (width < 1 || width > max_tab_width) return std::nullopt;
    return width;
}

std::optional<bool> parse_indent(std::string_view text) {
    const std::string s = upper(text);
    if (s == "SPACES") return true;
    if (s == "TABS") return false;
    return std::nullopt;
}

std::optional<bool> parse_search_case(std::string_view text) {
    const std::string s = upper(text);
    if (s == "IGNORE") return true;
    if (s == "EXACT") return false;
    return std::nullopt;
}

std::optional<bool> parse_search_direction(std::string_view text) {
    const std::string s = upper(text);
    if (s == "UP") return true;
    if (s == "DOWN") return false;
    return std::nullopt;
}

std::optional<bool> parse_pc_choice(std::string_view text) {
    if (upper(text) == "PC") return true;
    return std::nullopt;
}

bool locale_is_utf8(std::string_view name) {
    // The modifier goes first, then everything up to the dot: de_DE.UTF-8@euro becomes
    // de_DE.UTF-8, then UTF-8, then utf8. Without a dot the whole name is compared, so a bare
    // UTF-8 passes and en_US does not.
    std::string_view codeset = name.substr(0, name.find('@'));
    if (const auto dot = codeset.find('.'); dot != std::string_view::npos)
        codeset.remove_prefix(dot + 1);
    std::string folded;
    for (const char c : codeset)
        if (c != '-' && c != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded == "utf8";
}

text_settings read_text_settings(env_lookup lookup) {
    text_settings s;
    read_charset(lookup, s);
    read_one(lookup, "MIVO_NEWLINE", parse_newline, s.new_lines_lf, s.complaint);
    read_one(lookup, "MIVO_TAB_WIDTH", parse_tab_width, s.tab_width, s.complaint);
    read_one(lookup, "MIVO_INDENT", parse_indent, s.indent_with_spaces, s.complaint);
    read_one(lookup, "MIVO_INSERT", parse_on_off, s.insert_mode, s.complaint);
    read_one(lookup, "MIVO_AUTOINDENT", parse_on_off, s.auto_indent, s.complaint);
    read_one(lookup, "MIVO_SEARCH_CASE", parse_search_case, s.ignore_case, s.complaint);
    read_one(lookup, "MIVO_SEARCH_DIRECTION", parse_search_direction, s.search_up, s.complaint);
    read_one(lookup, "MIVO_EDITORCONFIG", parse_on_off, s.use_editorconfig, s.complaint);
    read_one(lookup, "MIVO_SCREEN", parse_pc_choice, s.pc_screen, s.complaint);
    return s;
}

std::string describe_text_settings(const text_settings& s) {
    std::string text = s.utf8_text ? "UTF-8" : "code page 437";
    text += s.charset_source.empty() ? " (no locale is set)" : " (" + s.charset_source + ")";
    text += ", new files' lines end in ";
    text += s.new_lines_lf ? "LF" : "CR LF";
    return text;
}

// Sets fields only: unlike change_tab_width, it neither moves the views' cursors nor asks for a
// redraw.
void apply_text_settings(editor& ed, const text_settings& settings) {
    ed.utf8_text = settings.utf8_text;
    ed.new_lines_lf = settings.new_lines_lf;
    ed.tab_width = settings.tab_width;
    ed.indent_with_spaces = settings.indent_with_spaces;
    ed.insert_mode = settings.insert_mode;
    ed.auto_indent = settings.auto_indent;
    ed.ignore_case = settings.ignore_case;
    ed.search_up = settings.search_up;
    ed.use_editorconfig = settings.use_editorconfig;
    ed.pc_screen = settings.pc_screen;
}

// The settings are applied even when a complaint is returned; one refused value does not undo the
// others.
std::string apply_text_settings(editor& ed, env_lookup lookup) {
    const text_settings s = read_text_settings(lookup);
    apply_text_settings(ed, s);
    ed.settings = lookup;
    return s.complaint;
}

}  // namespace mivo
