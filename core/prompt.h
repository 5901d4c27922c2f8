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
// default answer. An answer longer than the row runs on into the next row.
int prompt_line(console& con, int col, int maxlen, bool digits_only, std::string& buf,
                msg question);

// The same for a file name or a path: as long as the system allows
// (longest_path), in a field from col to the row's end that scrolls sideways
// to keep the cursor in it.
int prompt_name(console& con, int col, std::string& buf, msg question);

// A yes/no question on the message row, answered with one key: Y or y is
// yes, any other key no.
bool ask_yes(console& con, msg question);

// True when an answer is something to act on (neither empty nor Esc).
inline bool has_answer(const std::string& buf) {
    return !buf.empty() && static_cast<unsigned char>(buf[0]) > 1;
}

}  // namespace mivo
