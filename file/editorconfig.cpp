/*
 * Asks the EditorConfig library which properties apply to a path and turns their text into typed
 * optional settings. A value that cannot be used is collected as text and the read goes on, while
 * a failed parse ends it with only an error set. The table keeps results by buffer address until
 * they are forgotten.
 */
#include "file/editorconfig.h"

#include <editorconfig/editorconfig.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string_view>

namespace mivo {

namespace {

constexpr int widest = 16;  // as MIVO_TAB_WIDTH

// The whole text must be a number: "8" gives 8, but "8x" stops short of the end and "17" is past
// the widest, so both give nothing.
std::optional<int> width(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > widest) return std::nullopt;
    return value;
}

std::optional<bool> boolean(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// One property; false for a value Mivo cannot do.
bool take(editorconfig_settings& s, std::string_view name, std::string_view value) {
    if (name == "indent_style") {
        if (value != "tab" && value != "space") return false;
        s.indent_with_spaces = value == "space";
    } else if (name == "indent_size") {
        if (value == "tab") return true;  // the tab width, below
        // A refused width assigns nullopt before returning false, so the setting stays unset as
        // well as being reported.
        if (!(s.indent_size = width(value))) return false;
    } else if (name == "tab_width") {
        if (!(s.tab_width = width(value))) return false;
    } else if (name == "end_of_line") {
        if (value != "lf" && value != "crlf") return false;
        s.lf_line_ends = value == "lf";
    } else if (name == "charset") {
        if (value != "utf-8") return false;
        s.utf8 = true;
    } else if (name == "insert_final_newline") {
        if (!(s.insert_final_newline = boolean(value))) return false;
    } else if (name == "trim_trailing_whitespace") {
        if (!(s.trim_trailing_whitespace = boolean(value))) return false;
    }
    // An unknown name gets here too and counts as taken, so it is not listed as ignored.
    return true;
}

using handle = std::unique_ptr<void, int (*)(editorconfig_handle)>;

}  // namespace

bool editorconfig_settings::any() const {
    // Asks whether each value is present, not what it holds: a setting of false still counts.
    return indent_with_spaces || indent_size || tab_width || lf_line_ends || utf8 || insert_final_newline ||
           trim_trailing_whitespace;
}

editorconfig_settings read_editorconfig(const std::string& absolute_path) {
    editorconfig_settings s;
    const handle h(editorconfig_handle_init(), editorconfig_handle_destroy);
    if (!h) return s;
    const int failed = editorconfig_parse(absolute_path.c_str(), h.get());
    if (failed != 0) {
        const char* file = editorconfig_handle_get_err_file(h.get());
        // A positive result is the line the parse failed on, a negative one an error code with its
        // own message.
        s.error = failed > 0 && file ? std::string(file) + " line " + std::to_string(failed)
                                     : std::string(editorconfig_get_error_msg(failed));
        return s;
    }
    const int count = editorconfig_handle_get_name_value_count(h.get());
    for (int i = 0; i < count; ++i) {
        const char* name = nullptr;
        const char* value = nullptr;
        editorconfig_handle_get_name_value(h.get(), i, &name, &value);
        if (!name || !value || std::string_view(value) == "unset") continue;
        if (!take(s, name, value)) s.ignored.push_back(std::string(name) + " = " + value);
    }
    return s;
}

std::string editorconfig_note(const editorconfig_settings& s, std::size_t room) {
    std::string note;
    if (!s.error.empty()) {
        note = " - .editorconfig NOT Read: " + s.error;
    } else if (!s.ignored.empty()) {
        note = " - .editorconfig: ";
        for (std::size_t i = 0; i < s.ignored.size(); ++i) note += (i ? ", " : "") + s.ignored[i];
        note += " Ignored";
    } else if (s.any()) {
        note = " - Settings From .editorconfig";
    }
    if (note.size() > room) note.resize(room);
    return note;
}

void editorconfig_table::set(const edit_buffer& b, editorconfig_settings settings) {
    forget(b);
    entries_.emplace_back(&b, std::move(settings));
}

// The pointer holds only until the next set or forget, which may move the entries.
const editorconfig_settings* editorconfig_table::find(const edit_buffer& b) const {
    for (const auto& [buffer, settings] : entries_)
        if (buffer == &b) return &settings;
    return nullptr;
}

// Entries are matched by address alone, so a buffer that goes must be forgotten, or a later one at
// the same address would find its settings.
void editorconfig_table::forget(const edit_buffer& b) {
    std::erase_if(entries_, [&](const auto& entry) { return entry.first == &b; });
}

}  // namespace mivo
