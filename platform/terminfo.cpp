#include "platform/terminfo.h"

// term.h defines a macro for every capability name: it stays in this file.
#include <curses.h>
#include <term.h>

namespace mivo {

terminfo_facts query_terminfo(const char* term) {
    terminfo_facts facts;
    if (!term || !*term) return facts;
    // Without a terminal: the entry is read for its capabilities only. The
    // current terminal is put back afterwards, so nothing else is changed.
    TERMINAL* before = cur_term;
    int error = 0;
    if (setupterm(const_cast<char*>(term), -1, &error) != OK) {
        set_curterm(before);
        return facts;
    }
    facts.found = true;
    facts.bce = tigetflag(const_cast<char*>("bce")) > 0;
    const int colors = tigetnum(const_cast<char*>("colors"));
    facts.colors = colors >= 0 ? colors : -1;
    facts.direct_color = tigetflag(const_cast<char*>("RGB")) > 0 || colors >= (1 << 24);
    const char* set_selection = tigetstr(const_cast<char*>("Ms"));
    facts.clipboard = set_selection && set_selection != reinterpret_cast<char*>(-1);
    TERMINAL* ours = set_curterm(before);
    del_curterm(ours);
    return facts;
}

}  // namespace mivo
