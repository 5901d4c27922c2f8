// What a project's .editorconfig files say about one file, read with the
// EditorConfig C library (Debian libeditorconfig-dev), which finds them from
// the file's directory up to one that says root = true. Mivo takes:
//
//   indent_style              tab | space
//   indent_size               1 to 16, or tab (the tab width)
//   tab_width                 1 to 16 (the library gives indent_size's when unset)
//   end_of_line               lf | crlf
//   charset                   utf-8
//   insert_final_newline      true | false
//   trim_trailing_whitespace  true | false
//
// A value Mivo cannot do (end_of_line = cr, charset = latin1, utf-8-bom,
// utf-16be, utf-16le, a width out of range) is named in `ignored` and taken
// as unset; unset and unknown properties are left alone.
//
// Each buffer's settings are kept in an editorconfig_table for as long as
// the buffer lives (file_state holds it), for what loading, typing and
// saving in that buffer go by.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mivo {

struct edit_buffer;

struct editorconfig_settings {
    std::optional<bool> indent_with_spaces;
    std::optional<int> indent_size;  // columns of one step of indentation
    std::optional<int> tab_width;
    std::optional<bool> lf_line_ends;  // false: CR LF
    std::optional<bool> utf8;
    std::optional<bool> insert_final_newline;
    std::optional<bool> trim_trailing_whitespace;
    std::vector<std::string> ignored;  // "end_of_line = cr", as the file says it
    // A file that could not be read or parsed: "/src/.editorconfig line 3".
    std::string error;

    // Whether a file said anything Mivo takes.
    bool any() const;
};

// For a file's absolute path (it need not exist).
editorconfig_settings read_editorconfig(const std::string& absolute_path);

// The message row's note after a load that took settings from an
// .editorconfig: " - Settings From .editorconfig", or what was ignored;
// empty when no .editorconfig said anything. At most `room` bytes.
std::string editorconfig_note(const editorconfig_settings& s, std::size_t room);

class editorconfig_table {
public:
    void set(const edit_buffer& b, editorconfig_settings settings);
    // Nullptr when the buffer's file has no .editorconfig settings.
    const editorconfig_settings* find(const edit_buffer& b) const;
    void forget(const edit_buffer& b);

private:
    std::vector<std::pair<const edit_buffer*, editorconfig_settings>> entries_;
};

}  // namespace mivo
