// The settings for the text of buffers, read from the environment at start:
//
//   MIVO_CHARSET  CP437 (the default) or UTF-8: how the bytes of a line are
//                 characters on the screen
//   MIVO_NEWLINE  CRLF (the default) or LF: the line ends of buffers that did
//                 not come from a file
//
// Either case is accepted, and UTF8 for UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace mivo {

struct editor;

// True for UTF-8, false for CP437, nullopt for anything else.
std::optional<bool> parse_charset(std::string_view text);
// True for LF, false for CRLF, nullopt for anything else.
std::optional<bool> parse_newline(std::string_view text);

// Sets the editor's text settings from the environment. A setting that is
// present but not understood gives its one-line complaint (and leaves the
// editor's setting alone); an empty string means all was well.
std::string apply_text_settings(editor& ed, env_lookup lookup);

}  // namespace mivo
