// The message row (the row above the current window's status row) and the
// 67 fixed texts shown there by number.
#pragma once

namespace mivo {

struct editor;

inline constexpr int message_count = 67;
const char* message_text(int n);
void show_message(editor& ed, int n);

}  // namespace mivo
