/*
 * Checks how environment variables, the terminal's size and its terminfo entry turn into settings.
 * The first tests call the parsers and sizing rules directly on tables of values. The Settings
 * tests go through settings_of, which fills two file-static maps and then has
 * read_terminal_settings query them through plain function pointers. Each call replaces both maps,
 * so a case sees just the variables and entries it names, whatever the machine's own environment
 * holds. The last test asks query_terminfo for real entries instead, so it depends on the terminfo
 * database installed.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace mivo {
namespace {

// An empty optional means the text is refused, which differs from an accepted zero.
struct memory_case {
    const char* text;
    std::optional<std::uint64_t> bytes;
};

// The case's name on the test list: the setting, then what it gives.
void PrintTo(const memory_case& c, std::ostream* out) {
    *out << '"' << c.text << '"';
    // This tests whether a value is present, not whether it is nonzero, so the setting "0" prints
    // as "is 0 bytes".
    if (c.bytes) *out << " is " << *c.bytes << " bytes";
    else *out << " is refused";
}

class MemorySetting : public testing::TestWithParam<memory_case> {};

TEST_P(MemorySetting, Parses) {
    EXPECT_EQ(parse_memory_setting(GetParam().text), GetParam().bytes) << GetParam().text;
}

// The limit is what 64 bits hold after scaling: 17179869183 * 2^30 is 2^64 - 2^30 and fits, while
// one more G makes exactly 2^64 and is refused, as is 2^64 written out in plain digits. Refusing
// matters because a wrapped product would pass for a tiny budget. Signs, spaces, fractions and
// anything after the one suffix letter are refused too, not skipped.
INSTANTIATE_TEST_SUITE_P(Table, MemorySetting, testing::Values(
    memory_case{"65536", 65536},
    memory_case{"0", 0},
    memory_case{"640K", 640 * 1024},
    memory_case{"640k", 640 * 1024},
    memory_case{"16M", 16u << 20},
    memory_case{"2G", std::uint64_t{2} << 30},
    memory_case{"17179869183G", std::uint64_t{17179869183} << 30},  // the largest that fits
    memory_case{"17179869184G", std::nullopt},
    memory_case{"18446744073709551616", std::nullopt},
    memory_case{"", std::nullopt},
    memory_case{"K", std::nullopt},
    memory_case{"-5", std::nullopt},
    memory_case{"+5", std::nullopt},
    memory_case{" 5", std::nullopt},
    memory_case{"5 M", std::nullopt},
    memory_case{"5MB", std::nullopt},
    memory_case{"1.5M", std::nullopt},
    memory_case{"12T", std::nullopt}));

// The kernel's figure is scaled by 1024, so 9563096 kB comes back as 9792610304 bytes.
TEST(MemAvailable, TakesTheFigureInKibibytes) {
    const char* meminfo =
        "MemTotal:       16318480 kB\n"
        "MemFree:         1207740 kB\n"
        "MemAvailable:    9563096 kB\n"
        "Buffers:          581612 kB\n";
    EXPECT_EQ(parse_mem_available(meminfo), std::uint64_t{9563096} * 1024);
    EXPECT_EQ(parse_mem_available("MemTotal: 5 kB\n"), std::nullopt);
    // A label with no digits after it is no figure, rather than zero.
    EXPECT_EQ(parse_mem_available("MemAvailable: kB\n"), std::nullopt);
    // The label has to match as a whole name; finding it inside a longer one does not count.
    EXPECT_EQ(parse_mem_available("XMemAvailable: 5 kB\n"), std::nullopt);
}

// Without MIVO_MEMORY the machine keeps a quarter of what is available, and at
// least 512 MiB of it (half of it on a small machine).
TEST(MemoryBudget, LeavesTheMachineRoom) {
    constexpr std::uint64_t mib = 1 << 20;
    // From 24576 MiB a quarter, 6144, is kept back, leaving 18432. At 2048 the quarter is exactly
    // 512, so both rules agree. At 1024 the quarter would be 256, so 512 is kept instead. At 600
    // keeping 512 would take more than half, so 300 is kept and 300 is left.
    const struct {
        std::uint64_t available, budget;
    } cases[] = {{24576 * mib, 18432 * mib}, {4096 * mib, 3072 * mib}, {2048 * mib, 1536 * mib},
                 {1024 * mib, 512 * mib},    {600 * mib, 300 * mib},   {64 * mib, 32 * mib},
                 {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(default_memory_budget(c.available), c.budget) << c.available;
}

// A pinned value of 0 means no pin, and a usable value of 0 means the terminal is refused.
struct rows_case {
    int term_rows, term_cols, pinned, usable;
};

void PrintTo(const rows_case& c, std::ostream* out) {
    *out << c.term_rows << 'x' << c.term_cols;
    if (c.pinned) *out << " pinned to " << c.pinned;
    if (c.usable) *out << " gives " << c.usable << " rows";
    else *out << " is refused";
}

class UsableRows : public testing::TestWithParam<rows_case> {};

TEST_P(UsableRows, FollowsTheTerminalOrThePin) {
    const rows_case& c = GetParam();
    EXPECT_EQ(usable_rows(c.term_rows, c.term_cols, c.pinned), c.usable)
        << c.term_rows << "x" << c.term_cols << " pinned " << c.pinned;
}

// A pin is a demand, not an upper limit: 24 rows with 25 pinned are refused rather than cut down
// to 24. The column check holds with a pin as well, so 40x79 fails although it has rows to spare.
INSTANTIATE_TEST_SUITE_P(Table, UsableRows, testing::Values(
    rows_case{25, 80, 0, 25},
    rows_case{23, 80, 0, 23},    // a tmux pane of an 80 x 24 terminal
    rows_case{21, 80, 0, 21},    // the smallest accepted
    rows_case{20, 80, 0, 0},
    rows_case{25, 79, 0, 0},     // not 80 columns
    rows_case{50, 132, 0, 50},   // a tall, wide terminal: all of its rows
    rows_case{0, 0, 0, 0},       // no size known
    rows_case{40, 100, 25, 25},  // pinned to the PC's 25
    rows_case{25, 80, 25, 25},
    rows_case{24, 80, 25, 0},    // too small for the pinned height
    rows_case{40, 79, 25, 0}));

// An empty name counts as monochrome, like the names that end in a mono marker.
TEST(TermName, MonochromeTerminals) {
    for (const char* term : {"", "dumb", "vt100", "vt220", "xterm-mono", "linux-m"})
        EXPECT_FALSE(term_shows_colour(term)) << term;
    for (const char* term : {"xterm", "xterm-256color", "screen", "tmux-256color", "linux", "rxvt-unicode"})
        EXPECT_TRUE(term_shows_colour(term)) << term;
}

// read_terminal_settings takes a plain function pointer: the fake environment
// is file-static.
std::map<std::string, std::string> fake_env;

// A missing variable gives null and an empty one gives "", as getenv does, so tests can tell the
// two apart. The pointer leads into the map's own string and is good until settings_of replaces
// the map.
const char* fake_lookup(const char* name) {
    auto it = fake_env.find(name);
    return it == fake_env.end() ? nullptr : it->second.c_str();
}

// The terminfo entries the fake database has (none unless a test adds them).
std::map<std::string, terminfo_facts> fake_terminfo;

// A null name is looked up as "", since a std::string key cannot be built from null. A name
// without an entry gives default facts.
terminfo_facts fake_terminfo_lookup(const char* term) {
    auto it = fake_terminfo.find(term ? term : "");
    return it == fake_terminfo.end() ? terminfo_facts{} : it->second;
}

// Replaces the environment and the database whole, so nothing leaks in from an earlier case. Both
// maps must be filled before the read, because the lookups consult them during the call.
terminal_settings settings_of(std::map<std::string, std::string> env,
                              std::map<std::string, terminfo_facts> terminfo = {}) {
    fake_env = std::move(env);
    fake_terminfo = std::move(terminfo);
    return read_terminal_settings(fake_lookup, fake_terminfo_lookup);
}

TEST(Settings, DefaultsOnAColourTerminal) {
    terminal_settings s = settings_of({{"TERM", "xterm-256color"}});
    EXPECT_EQ(s.video_mode, 3);
    EXPECT_FALSE(s.truecolor);
    EXPECT_TRUE(s.mouse);
    EXPECT_EQ(s.pinned_rows, 0);
    EXPECT_EQ(s.memory, std::nullopt);
    EXPECT_EQ(s.escdelay_ms, 25);
}

// MIVO_VIDEO wins over NO_COLOR, which wins over what TERM suggests. The value 9 is not accepted
// and is passed over, so the colour terminal keeps mode 3.
TEST(Settings, VideoMode) {
    EXPECT_EQ(settings_of({{"TERM", "xterm"}, {"NO_COLOR", "1"}}).video_mode, 2);
    EXPECT_EQ(settings_of({{"TERM", "xterm"}, {"NO_COLOR", ""}}).video_mode, 3);  // empty: not set
    EXPECT_EQ(settings_of({{"TERM", "dumb"}}).video_mode, 2);
    EXPECT_EQ(settings_of({}).video_mode, 2);  // no TERM at all
    EXPECT_EQ(settings_of({{"TERM", "xterm"}, {"MIVO_VIDEO", "7"}}).video_mode, 7);
    EXPECT_EQ(settings_of({{"TERM", "xterm"}, {"MIVO_VIDEO", "7"}, {"NO_COLOR", "1"}}).video_mode, 7);
    EXPECT_EQ(settings_of({{"TERM", "xterm"}, {"MIVO_VIDEO", "9"}}).video_mode, 3);
}

// Text that cannot be read falls back to the default instead of failing: "lots" gives no pin and
// "soon" gives 25 ms. A delay of "0" is a valid number and stays 0.
TEST(Settings, ColourDepthMouseRowsMemoryDelay) {
    EXPECT_TRUE(settings_of({{"COLORTERM", "truecolor"}}).truecolor);
    EXPECT_TRUE(settings_of({{"COLORTERM", "24bit"}}).truecolor);
    EXPECT_FALSE(settings_of({{"COLORTERM", "yes"}}).truecolor);
    EXPECT_FALSE(settings_of({{"MIVO_MOUSE", "0"}}).mouse);
    EXPECT_TRUE(settings_of({{"MIVO_MOUSE", "1"}}).mouse);
    EXPECT_EQ(settings_of({{"MIVO_ROWS", "25"}}).pinned_rows, 25);
    EXPECT_EQ(settings_of({{"MIVO_ROWS", "lots"}}).pinned_rows, 0);
    EXPECT_EQ(settings_of({{"MIVO_MEMORY", "64K"}}).memory, 65536u);
    EXPECT_EQ(settings_of({{"MIVO_MEMORY", "plenty"}}).memory, std::nullopt);
    EXPECT_EQ(settings_of({{"ESCDELAY", "100"}}).escdelay_ms, 100);
    EXPECT_EQ(settings_of({{"ESCDELAY", "0"}}).escdelay_ms, 0);
    EXPECT_EQ(settings_of({{"ESCDELAY", "soon"}}).escdelay_ms, 25);
}

struct traits_case {
    std::map<std::string, std::string> env;
    bool erase_fills_background, save_restore_cursor;
};

// Erasing in the background colour and DECSC / DECRC are used only where the
// terminal is known to do them as the renderer needs.
TEST(Settings, WhatTheRendererMayRelyOn) {
    // Names are matched by family, not by bare prefix: st-256color is accepted but stterm is not.
    // The variables of an enclosing editor take away just the cursor saving, while the background
    // erase still follows TERM. INSIDE_EMACS does so for vterm but not for comint, and an empty
    // TMUX counts as not being inside tmux.
    const traits_case cases[] = {
        {{{"TERM", "xterm-256color"}}, true, true},
        {{{"TERM", "xterm-kitty"}}, true, true},
        {{{"TERM", "linux"}}, true, true},
        {{{"TERM", "alacritty"}}, true, true},
        {{{"TERM", "st-256color"}}, true, true},
        {{{"TERM", "tmux-256color"}}, true, true},
        {{{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true, true},
        {{{"TERM", "screen-256color"}}, false, false},  // GNU screen: the default background
        {{{"TERM", "screen"}, {"TMUX", ""}}, false, false},
        {{{"TERM", "xterm-256color"}, {"NVIM", "/run/nvim.sock"}}, true, false},  // libvterm
        {{{"TERM", "xterm"}, {"VIM_TERMINAL", "900"}}, true, false},
        {{{"TERM", "xterm-256color"}, {"NVIM_LISTEN_ADDRESS", "/tmp/nvim"}}, true, false},
        {{{"TERM", "xterm-256color"}, {"INSIDE_EMACS", "vterm"}}, true, false},
        {{{"TERM", "xterm-256color"}, {"INSIDE_EMACS", "29.1,comint"}}, true, true},
        {{{"TERM", "vt100"}}, false, false},
        {{{"TERM", "dumb"}}, false, false},
        {{{"TERM", "stterm"}}, false, false},
        {{}, false, false},
    };
    for (const traits_case& c : cases) {
        terminal_settings s = settings_of(c.env);
        // One case has no TERM, and at() would throw for it.
        std::string name = c.env.count("TERM") ? c.env.at("TERM") : "(none)";
        EXPECT_EQ(s.erase_fills_background, c.erase_fills_background) << name;
        EXPECT_EQ(s.save_restore_cursor, c.save_restore_cursor) << name;
    }
}

// terminfo is asked first; the list of families fills in what it does not say
// (whether DECSC is separate), and the settings win over both.
TEST(Settings, TerminfoFirstThenTheListThenTheSettings) {
    // The values are found, bce, colors and direct_color, in that order.
    const terminfo_facts no_bce{true, false, 256, false};
    const terminfo_facts colour_bce{true, true, 8, false};
    const terminfo_facts mono{true, true, 2, false};
    const terminfo_facts direct{true, true, 1 << 24, true};
    struct row {
        std::map<std::string, std::string> env;
        std::map<std::string, terminfo_facts> db;
        int mode;
        bool truecolor, bce, decsc;
    };
    // A TMUX variable overrides even terminfo: the screen entry says no bce, yet the row expects
    // true. For myterm, terminfo supplies the colours and bce, but DECSC stays false because the
    // list does not know the name. Truecolor comes either from direct_color or from COLORTERM.
    const row rows[] = {
        {{{"TERM", "xterm"}}, {{"xterm", no_bce}}, 3, false, false, true},  // terminfo's bce wins over the list
        {{{"TERM", "myterm"}}, {{"myterm", colour_bce}}, 3, false, true, false},  // unknown to the list
        {{{"TERM", "vt340"}}, {{"vt340", colour_bce}}, 3, false, true, false},  // colours terminfo knows of
        {{{"TERM", "xterm-mono"}}, {{"xterm-mono", mono}}, 2, false, true, true},
        {{{"TERM", "xterm-direct"}}, {{"xterm-direct", direct}}, 3, true, true, true},
        {{{"TERM", "screen"}, {"TMUX", "/tmp/t,1,0"}}, {{"screen", no_bce}}, 3, false, true, true},  // tmux
        {{{"TERM", "myterm"}, {"NO_COLOR", "1"}}, {{"myterm", colour_bce}}, 2, false, true, false},
        {{{"TERM", "myterm"}, {"COLORTERM", "truecolor"}}, {{"myterm", colour_bce}}, 3, true, true, false},
        {{{"TERM", "xterm-mono"}, {"MIVO_VIDEO", "7"}}, {{"xterm-mono", mono}}, 7, false, true, true},
    };
    for (const row& r : rows) {
        const terminal_settings s = settings_of(r.env, r.db);
        const std::string name = r.env.at("TERM");
        EXPECT_EQ(s.video_mode, r.mode) << name;
        EXPECT_EQ(s.truecolor, r.truecolor) << name;
        EXPECT_EQ(s.erase_fills_background, r.bce) << name;
        EXPECT_EQ(s.save_restore_cursor, r.decsc) << name;
    }
}

TEST(Settings, TheClipboardGoesWhereTheTerminalTakesIt) {
    // Just the entry's presence and its clipboard flag are set, as the loop below looks at nothing
    // but the clipboard.
    terminfo_facts with_ms;
    with_ms.found = true;
    with_ms.clipboard = true;
    const struct {
        std::map<std::string, std::string> env;
        bool clipboard;
    } rows[] = {
        {{{"TERM", "xterm-256color"}}, true},                       // terminfo's Ms (the fake entry)
        {{{"TERM", "vt100"}}, false},
        {{{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true},
        {{{"TERM", "tmux-256color"}}, true},
        {{{"TERM", "xterm-kitty"}}, true},
        {{{"TERM", "foot-extra"}}, true},
        {{{"TERM", "wezterm"}}, true},
        {{{"TERM", "xterm"}, {"TERM_PROGRAM", "WezTerm"}}, true},
        {{{"TERM", "xterm"}, {"TERM_PROGRAM", "iTerm.app"}}, true},
        {{{"TERM", "vt100"}, {"LC_TERMINAL", "iTerm2"}}, true},     // over ssh
        {{{"TERM", "vt100"}, {"MIVO_CLIPBOARD", "osc52"}}, true},
        {{{"TERM", "vt100"}, {"MIVO_CLIPBOARD", "OSC52"}}, true},
        {{{"TERM", "xterm-kitty"}, {"MIVO_CLIPBOARD", "off"}}, false},
        {{{"TERM", "xterm-256color"}, {"MIVO_CLIPBOARD", "Off"}}, false},
        {{{"TERM", "xterm-kitty"}, {"MIVO_CLIPBOARD", "auto"}}, true},
    };
    for (const auto& r : rows) {
        // Every row gets the same database with one entry, for xterm-256color. Plain xterm does
        // not find it, so the rows with that name show that TERM_PROGRAM alone is enough.
        // MIVO_CLIPBOARD set to off beats both the entry and a known family, auto leaves the
        // decision to them, and letter case does not matter.
        const terminal_settings s = settings_of(r.env, {{"xterm-256color", with_ms}});
        // Several rows share a TERM, so the number of variables helps tell which one failed.
        EXPECT_EQ(s.clipboard, r.clipboard) << r.env.at("TERM") << " " << r.env.size();
    }
}

// An unknown, empty or null name must come back as not found, without a crash, since TERM may be
// missing or wrong.
TEST(Terminfo, ReadsTheDatabaseEntry) {
    const terminfo_facts xterm = query_terminfo("xterm-256color");
    EXPECT_TRUE(xterm.found);
    EXPECT_TRUE(xterm.bce);
    EXPECT_EQ(xterm.colors, 256);
    EXPECT_FALSE(xterm.direct_color);
    EXPECT_TRUE(xterm.clipboard) << "its Ms";
    EXPECT_FALSE(query_terminfo("linux").clipboard);
    EXPECT_FALSE(query_terminfo("no-such-terminal-type").found);
    EXPECT_FALSE(query_terminfo("").found);
    EXPECT_FALSE(query_terminfo(nullptr).found);
}

}  // namespace
}  // namespace mivo
