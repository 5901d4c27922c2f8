/*
 * Turns the texts of environment variables and terminfo's facts into a terminal_settings, and
 * works out how much memory the editor may use. read_terminal_settings() makes one pass over the
 * variables and hands their values to the rule functions. A malformed number never stops it: the
 * parsers answer nullopt and the setting keeps its default or stays empty. The memory figure comes
 * from /proc/meminfo, then from page counts, then from a constant, and default_memory_budget()
 * takes its share of it.
 */
#include "platform/environment.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "platform/machine.h"

namespace mivo {

namespace {

// A whole decimal number and nothing else.
std::optional<std::uint64_t> parse_count(std::string_view text) {
    // The first character must be a digit, which refuses signs and leading blanks.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first non-digit, so "12x" leaves end short of the text's end and is
    // refused. A figure too big for 64 bits sets error.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A setting that is a small number; out-of-range or malformed texts are ignored.
std::optional<int> parse_small(const char* text, int max) {
    if (!text) return std::nullopt;
    auto value = parse_count(text);
    // Compared in 64 bits before narrowing, so a huge figure cannot wrap into a valid int.
    if (!value || *value > static_cast<std::uint64_t>(max)) return std::nullopt;
    return static_cast<int>(*value);
}

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The order of the tests is the precedence: MIVO_VIDEO=7 wins even over NO_COLOR, and terminfo's
// colour count over the name in TERM. A vt type whose entry has 8 colours gets mode 3. A negative
// count leaves the decision to the name.
int video_mode_from(env_lookup lookup, const terminfo_facts& info) {
    const char* video = lookup("MIVO_VIDEO");
    if (video && std::string_view(video) == "7") return 7;
    const char* no_color = lookup("NO_COLOR");
    if (no_color && *no_color) return 2;
    if (info.found && info.colors >= 0) return info.colors >= 8 ? 3 : 2;
    const char* term = lookup("TERM");
    if (!term_shows_colour(term ? term : "")) return 2;
    return 3;
}

}  // namespace

const char* lookup_environment(const char* name) { return std::getenv(name); }

std::string printable(std::string_view text) {
    std::string shown(text);
    // Bytes from 0x80 up pass unchanged, so UTF-8 stays whole. The cast matters where char is
    // signed: there they would be negative and fall below 0x20.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return shown;
}

std::optional<std::uint64_t> parse_memory_setting(std::string_view text) {
    int shift = 0;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K': case 'k': shift = 10; break;
        case 'M': case 'm': shift = 20; break;
        case 'G': case 'g': shift = 30; break;
        default: break;
        }
    }
    // "640K" becomes "640" with shift 10, giving 655360. A lone "K" becomes an empty text, which
    // parse_count refuses.
    if (shift) text.remove_suffix(1);
    auto value = parse_count(text);
    // The largest count whose shifted value still fits 64 bits; for K that is 2^54 - 1.
    if (!value || *value > (std::numeric_limits<std::uint64_t>::max() >> shift)) return std::nullopt;
    return *value << shift;
}

std::optional<std::uint64_t> parse_mem_available(std::string_view meminfo) {
    constexpr std::string_view key = "MemAvailable:";
    auto at = meminfo.find(key);
    // The key has to begin a line, so a longer name ending in it does not count.
    if (at == std::string_view::npos || (at > 0 && meminfo[at - 1] != '\n')) return std::nullopt;
    std::string_view rest = meminfo.substr(at + key.size());
    // With nothing but blanks left the search gives npos. The min keeps the prefix within the
    // text, as remove_prefix requires.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    std::string_view figure = rest.substr(0, rest.find_first_not_of("0123456789"));
    auto kib = parse_count(figure);
    if (!kib || *kib > (std::numeric_limits<std::uint64_t>::max() >> 10)) return std::nullopt;
    return *kib << 10;  // the kernel counts in kB (KiB)
}

std::uint64_t system_memory_available() {
    std::ifstream file("/proc/meminfo");
    if (file) {
        std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (auto bytes = parse_mem_available(text)) return *bytes;
    }
    long page = sysconf(_SC_PAGESIZE);
#ifdef _SC_AVPHYS_PAGES
    long pages = sysconf(_SC_AVPHYS_PAGES);
#else
    long pages = sysconf(_SC_PHYS_PAGES);
#endif
    // sysconf gives -1 for what it cannot tell, so both figures must be positive before they are
    // multiplied.
    if (page > 0 && pages > 0) return static_cast<std::uint64_t>(page) * static_cast<std::uint64_t>(pages);
    return std::uint64_t{64} << 20;  // nothing to go by: a modest budget
}

std::uint64_t default_memory_budget(std::uint64_t available) {
    constexpr std::uint64_t least_left = std::uint64_t{512} << 20;
    // With 8 GiB available a quarter is more than 512 MiB, so 2 GiB are left and 6 GiB returned.
    // With 1 GiB, 512 MiB are left; with 600 MiB the half applies and 300 MiB are left.
    const std::uint64_t left = std::max(available / 4, std::min(available / 2, least_left));
    return available - left;
}

bool term_shows_colour(std::string_view term) {
    if (term.empty() || term == "dumb") return false;
    if (term.substr(0, 2) == "vt") return false;  // vt52, vt100, vt220: no colour
    // The terminfo naming convention for monochrome variants (xterm-mono, linux-m).
    return !ends_with(term, "-m") && !ends_with(term, "-mono");
}

// GNU screen (TERM screen*, no TMUX) erases in the default background unless
// told otherwise, so it is not among the terminals known to erase in colour.
terminal_traits terminal_traits_for(std::string_view term, bool in_tmux, bool in_libvterm,
                                    const terminfo_facts& info) {
    // Decided before in_libvterm is looked at: inside tmux the outer terminal does not matter.
    if (in_tmux || term.starts_with("tmux")) return {true, true};
    constexpr std::string_view known_families[] = {
        "xterm", "rxvt", "linux", "vte", "gnome", "konsole", "alacritty", "kitty",
        "foot", "st-", "wezterm", "putty",
    };
    // "st" has to match whole, since as a prefix it would take in unrelated names; "st-" covers
    // its variants.
    bool known = term == "st" || std::any_of(std::begin(known_families), std::end(known_families),
                                             [&](std::string_view f) { return term.starts_with(f); });
    // An existing entry overrules the list for erasing, even when it says no. The list still
    // decides about the cursor below, so a known family can get one trait without the other.
    const bool bce = info.found ? info.bce : known;
    return {bce, known && !in_libvterm};
}

int usable_rows(int term_rows, int term_cols, int pinned_rows) {
    if (term_cols < pc_cols || term_rows < min_rows) return 0;
    // Once the size checks above pass, 30 pinned rows on a 50-row terminal give 30, and on a
    // 28-row one 0 rather than a cut screen.
    if (pinned_rows > 0) return term_rows >= pinned_rows ? pinned_rows : 0;
    return term_rows;
}

terminal_settings read_terminal_settings(env_lookup lookup, terminfo_lookup terminfo) {
    terminal_settings s;
    const char* term = lookup("TERM");
    // term is null when TERM is not set, so a terminfo_lookup has to accept null.
    const terminfo_facts info = terminfo(term);
    s.video_mode = video_mode_from(lookup, info);
    s.truecolor = info.direct_color;
    if (const char* colorterm = lookup("COLORTERM")) {
        std::string_view c = colorterm;
        // COLORTERM can only switch 24-bit colour on; other values leave terminfo's answer
        // standing.
        if (c == "truecolor" || c == "24bit") s.truecolor = true;
    }
    if (const char* mouse = lookup("MIVO_MOUSE")) s.mouse = std::string_view(mouse) != "0";
    s.pinned_rows = parse_small(lookup("MIVO_ROWS"), 10000).value_or(0);
    if (const char* memory = lookup("MIVO_MEMORY")) s.memory = parse_memory_setting(memory);
    s.escdelay_ms = parse_small(lookup("ESCDELAY"), 60000).value_or(default_escdelay_ms);
    // A variable set to an empty text counts as not set.
    auto set = [&](const char* name) {
        const char* value = lookup(name);
        return value && *value;
    };
    const char* emacs = lookup("INSIDE_EMACS");
    bool libvterm = set("VIM_TERMINAL") || set("NVIM") || set("NVIM_LISTEN_ADDRESS") ||
                    (emacs && std::string_view(emacs).starts_with("vterm"));
    terminal_traits traits = terminal_traits_for(term ? term : "", set("TMUX"), libvterm, info);
    s.erase_fills_background = traits.erase_fills_background;
    s.save_restore_cursor = traits.save_restore_cursor;
    s.clipboard = clipboard_wanted(lookup, info);
    return s;
}

bool clipboard_wanted(env_lookup lookup, const terminfo_facts& info) {
    // Null becomes an empty view, so the comparisons below need no null checks. The view points
    // into the text that lookup returned and does not own it.
    const auto value = [&](const char* name) {
        const char* text = lookup(name);
        return std::string_view(text ? text : "");
    };
    const auto same = [](std::string_view a, std::string_view b) {
        // tolower is undefined for negative values other than EOF, hence the cast.
        const auto folded = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return folded(x) == folded(y); });
    };
    // Any other text, or none, falls through to what is known of the terminal.
    const std::string_view choice = value("MIVO_CLIPBOARD");
    if (same(choice, "osc52")) return true;
    if (same(choice, "off")) return false;
    const std::string_view term = value("TERM"), program = value("TERM_PROGRAM");
    constexpr std::string_view families[] = {"tmux", "xterm-kitty", "foot", "wezterm"};
    return info.clipboard || !value("TMUX").empty() ||
           std::any_of(std::begin(families), std::end(families),
                       [&](std::string_view f) { return term.starts_with(f); }) ||
           program == "WezTerm" || program == "iTerm.app" || value("LC_TERMINAL") == "iTerm2";
}

}  // namespace mivo
