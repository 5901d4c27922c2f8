// What the terminal machine learns from the environment before it touches the
// terminal. The rules are pure functions of the variables' texts and of what
// terminfo says, so that they can be tested without a terminal;
// read_terminal_settings() only looks them up.
//
//   NO_COLOR (non-empty)           mode 2: no colours
//   terminfo colors < 8            mode 2: the terminal cannot show colours
//   TERM dumb, vt*, *-m, *-mono    the same where terminfo has no entry
//   MIVO_VIDEO=7                   mode 7 (monochrome adapter attributes)
//   COLORTERM truecolor or 24bit   the exact CGA palette in 24-bit colour (also
//                                  where terminfo has RGB or 2^24 colours)
//   MIVO_MOUSE=0                   no mouse reporting
//   MIVO_ROWS=n                    the screen has n rows whatever the terminal has
//   MIVO_MEMORY=n[K|M|G]           the editor's memory budget (else MemAvailable)
//   ESCDELAY=ms                    how long a lone ESC waits for more (default 25)
//   MIVO_CLIPBOARD osc52 / off     blocks go to the system clipboard (OSC 52) or not;
//                                  otherwise where the terminal takes it (clipboard_wanted)
//   TERM, TMUX, VIM_TERMINAL, NVIM, NVIM_LISTEN_ADDRESS, INSIDE_EMACS
//                                  what the renderer may rely on (terminal_traits_for:
//                                  terminfo's bce first, a list of known families
//                                  for what terminfo does not say)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminfo.h"

namespace mivo {

inline constexpr int default_escdelay_ms = 25;

struct terminal_settings {
    int video_mode = 3;
    bool truecolor = false;
    bool mouse = true;
    int pinned_rows = 0;  // 0: the screen follows the terminal's height
    std::optional<std::uint64_t> memory;  // MIVO_MEMORY when it was valid
    int escdelay_ms = default_escdelay_ms;
    bool erase_fills_background = false;
    bool save_restore_cursor = false;
    bool clipboard = false;  // OSC 52 puts text on the system clipboard
};

// What the renderer may rely on in a terminal, known from its kind: erasing
// paints the current background (BCE), and DECSC leaves alone the cursor that
// entering the alternate screen saved. Unknown terminals get neither.
struct terminal_traits {
    bool erase_fills_background = false;
    bool save_restore_cursor = false;
};

// `term` is TERM; `in_tmux` that TMUX is set (tmux emulates both, whatever
// TERM says); `in_libvterm` that the terminal is a window of vim or neovim
// (VIM_TERMINAL, NVIM or NVIM_LISTEN_ADDRESS set) or emacs-libvterm
// (INSIDE_EMACS=vterm...), whose libvterm erases in the background colour but
// keeps one saved cursor for DECSC and the alternate screen.
// `info` is terminfo's entry for `term`: its bce decides erasing where it has
// an entry (tmux aside, which erases in colour whatever TERM says); whether
// DECSC is separate, which terminfo does not tell, comes from the list.
terminal_traits terminal_traits_for(std::string_view term, bool in_tmux, bool in_libvterm,
                                    const terminfo_facts& info = {});

// A text from outside (an argument, a variable's value) as it may be shown on
// a terminal: control bytes become '?'.
std::string printable(std::string_view text);

// Looks up one environment variable; nullptr when it is not set.
using env_lookup = const char* (*)(const char* name);
// The process's environment as an env_lookup (std::getenv). main's lookup
// puts the settings file behind it (file/settings_file.h).
const char* lookup_environment(const char* name);
// Looks up a terminal type in the terminfo database.
using terminfo_lookup = terminfo_facts (*)(const char* term);

terminal_settings read_terminal_settings(env_lookup lookup, terminfo_lookup terminfo = query_terminfo);

// Whether blocks go to the system clipboard with OSC 52: MIVO_CLIPBOARD=osc52
// says yes and =off no (either case); otherwise the terminal decides:
// terminfo's Ms, or a terminal known to take it (tmux by TMUX or TERM, kitty,
// foot and WezTerm by TERM, WezTerm and iTerm2 by TERM_PROGRAM or
// LC_TERMINAL, which ssh passes on).
bool clipboard_wanted(env_lookup lookup, const terminfo_facts& info);

// "65536", "640K", "16M", "2G" (suffixes are powers of 1024, either case).
// Anything else, or a figure that does not fit 64 bits: nullopt.
std::optional<std::uint64_t> parse_memory_setting(std::string_view text);

// The MemAvailable figure of a /proc/meminfo text, in bytes.
std::optional<std::uint64_t> parse_mem_available(std::string_view meminfo);

// MemAvailable, or the free physical memory where there is no /proc/meminfo.
std::uint64_t system_memory_available();
// The budget the editor takes when MIVO_MEMORY does not say: what is
// available less what the rest of the machine keeps, a quarter of it or
// 512 MiB, whichever is more, but never more than half.
std::uint64_t default_memory_budget(std::uint64_t available);

// Whether a terminal of this TERM name can show the 8 basic colours.
bool term_shows_colour(std::string_view term);

// The rows the editor may use on a terminal of this size: its height when it
// is at least 80 columns wide and min_rows high, else 0. A pinned height is
// given when the terminal has that many rows, else 0.
int usable_rows(int term_rows, int term_cols, int pinned_rows);

}  // namespace mivo
