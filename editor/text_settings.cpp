#include "editor/text_settings.h"

#include <algorithm>
#include <cctype>

#include "editor/editor.h"

namespace mivo {

namespace {

std::string upper(std::string_view text) {
    std::string s(text);
    std::ranges::transform(s, s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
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

bool locale_is_utf8(std::string_view name) {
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
    const char* charset = lookup("MIVO_CHARSET");
    const std::optional<bool> chosen = charset && *charset ? parse_charset(charset) : std::nullopt;
    if (chosen) {
        s.utf8_text = *chosen;
        s.charset_source = "MIVO_CHARSET";
    } else {
        if (charset && *charset) s.complaint = "MIVO_CHARSET must be CP437 or UTF-8";
        s.utf8_text = false;
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = lookup(name);
            if (!value || !*value) continue;
            s.utf8_text = locale_is_utf8(value);
            s.charset_source = std::string(name) + "=" + printable(value);
            break;
        }
    }
    if (const char* newline = lookup("MIVO_NEWLINE"); newline && *newline) {
        if (const auto lf = parse_newline(newline)) s.new_lines_lf = *lf;
        else if (s.complaint.empty()) s.complaint = "MIVO_NEWLINE must be CRLF or LF";
    }
    return s;
}

std::string describe_text_settings(const text_settings& s) {
    std::string text = s.utf8_text ? "UTF-8" : "code page 437";
    text += s.charset_source.empty() ? " (no locale is set)" : " (" + s.charset_source + ")";
    text += ", new files' lines end in ";
    text += s.new_lines_lf ? "LF" : "CR LF";
    return text;
}

void apply_text_settings(editor& ed, const text_settings& settings) {
    ed.utf8_text = settings.utf8_text;
    ed.new_lines_lf = settings.new_lines_lf;
}

std::string apply_text_settings(editor& ed, env_lookup lookup) {
    const text_settings s = read_text_settings(lookup);
    apply_text_settings(ed, s);
    return s.complaint;
}

}  // namespace mivo
