// What the terminfo database (ncurses' tinfo library) says of a terminal
// type: only the capabilities the renderer and the video mode depend on.
#pragma once

#include <optional>

namespace mivo {

struct terminfo_facts {
    bool found = false;        // the database has an entry for the type
    bool bce = false;          // erasing paints the current background colour
    int colors = -1;           // colours it can show; -1 when the entry says nothing
    bool direct_color = false; // RGB flag, or colors of 2^24: 24-bit colour
    bool clipboard = false;    // Ms: it sets the clipboard from OSC 52
};

// Looks the type up (nullptr or empty: nothing is found). Never prints and
// never touches a terminal.
terminfo_facts query_terminfo(const char* term);

}  // namespace mivo
