// The one-line input field on the message row, used for every typed answer.
// The answer's first byte tells the caller what came back: none (empty
// answer), 1 (left with Esc), or the first character typed.
#pragma once

#include <string>

#include "core/messages.h"

namespace mivo {

struct console;

inline constexpr char prompt_escaped = '\x01';

// Returns 1 when buf is not empty afterwards. buf's contents on entry are the
// default answer.
int prompt_line(console& con, int col, int maxlen, bool digits_only, std::string& buf,
                msg question);

// A yes/no question on the message row, answered with one key: Y or y is
// yes, any other key no.
bool ask_yes(console& con, msg question);

// True when an answer is something to act on (neither empty nor Esc).
inline bool has_answer(const std::string& buf) {
    return !buf.empty() && static_cast<unsigned char>(buf[0]) > 1;
}

}  // namespace mivo
