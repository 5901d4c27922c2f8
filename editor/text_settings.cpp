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

std::string apply_text_settings(editor& ed, env_lookup lookup) {
    std::string complaint;
    if (const char* charset = lookup("MIVO_CHARSET"); charset && *charset) {
        if (const auto utf8 = parse_charset(charset)) ed.utf8_text = *utf8;
        else complaint = "MIVO_CHARSET must be CP437 or UTF-8";
    }
    if (const char* newline = lookup("MIVO_NEWLINE"); newline && *newline) {
        if (const auto lf = parse_newline(newline)) ed.new_lines_lf = *lf;
        else if (complaint.empty()) complaint = "MIVO_NEWLINE must be CRLF or LF";
    }
    return complaint;
}

}  // namespace mivo
