// The escape sequence that puts text on the system clipboard through the
// terminal (xterm's OSC 52, which tmux, kitty, foot, WezTerm, iTerm2 and
// others take, also over ssh):
//
//   ESC ] 52 ; c ; <the text in base64> BEL
//
// "c" names the clipboard (not the primary selection). BEL ends it rather
// than ST, as terminfo's Ms entries do, since more terminals know that form.
#pragma once

#include <string>
#include <string_view>

namespace mivo {

std::string base64(std::string_view bytes);
std::string clipboard_sequence(std::string_view utf8);

}  // namespace mivo
