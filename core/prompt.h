// The one-line input field on the message row, used for every typed answer.
// A prompt gives back the answer typed over the default it offered, an empty
// one too, or nothing when it was left with Esc. An answer that begins with
// byte 1 (Ctrl-A typed first) is taken as Esc as well.
#pragma once

#include <optional>
#include <string>

#include "core/messages.h"

namespace mivo {

struct console;

// An answer of at most maxlen bytes, starting from `offered`. An answer
// longer than the row runs on into the next row.
std::optional<std::string> prompt_line(console& con, int col, int maxlen, bool digits_only,
                                       std::string offered, msg question);

// The same for a file name or a path: as long as the system allows
// (longest_path), in a field from col to the row's end that scrolls sideways
// to keep the cursor in it.
std::optional<std::string> prompt_name(console& con, int col, std::string offered, msg question);

// A yes/no question on the message row, answered with one key: Y or y is
// yes, any other key no.
bool ask_yes(console& con, msg question);

// True when an answer is something to act on (neither Esc nor empty).
inline bool has_answer(const std::optional<std::string>& answer) { return answer && !answer->empty(); }

}  // namespace mivo
