// Searching the current buffer: from the cursor towards its end or its
// start, line by line, never wrapping round; and the commands Alt-S (ask for
// a search text, then search) and Alt-A (search again for it).
//
// The switches ignore_case (Ctrl-S) and search_up (Ctrl-D) steer every
// search; search_text survives between commands and is offered again by the
// next prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/units.h"

namespace mivo {

struct editor;
class line_matcher;

// Looks for pattern from index start of line no (the cursor's line) towards the
// end of the buffer, or its start when up; within each line the leftmost
// match counts, and a match never spans two lines. On a match the cursor goes
// to it, the match line in the middle of the window (or lower, near the
// buffer's start), and 1 is returned; otherwise nothing changes and 0 is
// returned. A key pressed during the search ends it and is thrown away.
int find_text(editor& ed, std::int32_t no, const std::string& pattern, text_index start, bool up);

// A match found at index of the line (length bytes long), or the first after
// it, that begins and ends between characters (in UTF-8 a match may not
// split one); -1 when the line holds no such match.
int first_whole_match(const editor& ed, const line_matcher& matcher, std::string_view line, int index,
                      int length);

// The search prompt of Alt-S and F5. Returns true when there is a search text
// to look for; otherwise the search text is cleared and message 0 shown.
bool ask_search_text(editor& ed);
// Whether search_text holds something to look for (not empty, not Esc).
bool search_text_set(const editor& ed);

void search_command(editor& ed);        // Alt-S
void search_again_command(editor& ed);  // Alt-A

}  // namespace mivo
