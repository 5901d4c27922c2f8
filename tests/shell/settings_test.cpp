// The settings an editor starts with: every MIVO_* name and its values, read
// through one lookup (the environment, then the settings file), and what the
// user then sees.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/keyboard.h"
#include "editor/setting_names.h"
#include "editor/text_settings.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

// The settings a lookup gives, for the static lookups below.
std::map<std::string, std::string> given;

// A name not in the map gives a null pointer, while a name set to nothing gives an empty string,
// so tests can tell the two apart. The pointer leads into the map's own string and is good only
// until `given` is next assigned or cleared.
const char* lookup_given(const char* name) {
    const auto it = given.find(name);
    return it == given.end() ? nullptr : it->second.c_str();
}

TEST(StartSettings, TheEditorStartsAsTheSettingsSay) {
    given = {{"MIVO_INSERT", "off"},          {"MIVO_AUTOINDENT", "OFF"},     {"MIVO_SEARCH_CASE", "ignore"},
             {"MIVO_SEARCH_DIRECTION", "up"}, {"MIVO_TAB_WIDTH", "8"},        {"MIVO_INDENT", "spaces"},
             {"MIVO_EDITORCONFIG", "off"},   {"MIVO_NEWLINE", "CRLF"},       {"MIVO_CHARSET", "CP437"}};
    editor_harness set;
    // The settings go in before start-up, so the first screen drawn already follows them. The
    // returned text is the complaint, empty when every value was understood.
    EXPECT_EQ(apply_text_settings(set.ed, lookup_given), "");
    start_with(set, {"\tafter a tab", "x"});
    // Four columns of the status row, one for each switch. Without settings they read "IAsD" (see
    // the next test), so "O SU" shows all four changed: O for I, a blank for A, S for s and U for
    // D.
    EXPECT_EQ(set.status_row().substr(46, 4), "O SU") << "overwrite, no auto-indent, ignore case, up";
    EXPECT_EQ(set.pc.shape(), set.ed.cursor_normal) << "the overwrite cursor";
    EXPECT_TRUE(set.ed.indent_with_spaces);
    EXPECT_FALSE(set.ed.use_editorconfig);
    EXPECT_FALSE(set.ed.new_lines_lf);
    EXPECT_FALSE(set.ed.utf8_text);

    editor_harness by_hand;  // the same screen by the keys
    start_with(by_hand, {"\tafter a tab", "x"});
    // Starts from the defaults and flips the same four switches by key, then gives Ctrl-T the
    // width 8. Comparing whole rows afterwards also catches a setting that changes the editor's
    // state but not what is drawn.
    by_hand.keys({key::ins, key::alt_i, key::ctrl_s, key::ctrl_d, key::ctrl_t, '8', key::home});
    EXPECT_EQ(set.row(0), by_hand.row(0)) << "tabs as wide as Ctrl-T 8 makes them";
    EXPECT_EQ(set.status_row(), by_hand.status_row());
}

TEST(StartSettings, WithoutSettingsTheDefaults) {
    // The map is shared by the tests of this file, so whatever an earlier one put there has to go
    // first.
    given.clear();
    editor_harness h;
    EXPECT_EQ(apply_text_settings(h.ed, lookup_given), "");
    start_with(h, {"x"});
    EXPECT_EQ(h.status_row().substr(46, 4), "IAsD");
    EXPECT_EQ(h.ed.tab_width, 4);
    EXPECT_FALSE(h.ed.indent_with_spaces);
    // The harness switches this off when it is built, so finding it on proves that applying the
    // settings writes the defaults too, and does not merely leave alone what is unset.
    EXPECT_TRUE(h.ed.use_editorconfig);
}

TEST(StartSettings, AValueNotUnderstoodIsNamedAndTheRestApplies) {
    // Two of the three values are bad, but only one complaint is kept. Which comes first is the
    // reader's order, not the map's: sorted by name, MIVO_AUTOINDENT would stand before
    // MIVO_TAB_WIDTH.
    given = {{"MIVO_TAB_WIDTH", "0"}, {"MIVO_INSERT", "off"}, {"MIVO_AUTOINDENT", "maybe"}};
    const text_settings s = read_text_settings(lookup_given);
    EXPECT_EQ(s.complaint, "MIVO_TAB_WIDTH must be a number from 1 to 16") << "the first one";
    // A refused value leaves its default, here width 4 and auto-indent on, while the good
    // MIVO_INSERT between them still counts.
    EXPECT_EQ(s.tab_width, 4);
    EXPECT_FALSE(s.insert_mode);
    EXPECT_TRUE(s.auto_indent);
    given = {{"MIVO_TAB_WIDTH", ""}};
    EXPECT_EQ(read_text_settings(lookup_given).complaint, "") << "empty: as if unset";
}

// One setting with values that must be accepted and values that must be refused.
struct value_case {
    const char* name;
    std::vector<const char*> good, bad;
};

// Each name takes exactly what its reader understands, so that a line of the
// settings file is never taken and then silently read otherwise.
TEST(SettingNames, EachTakesTheValuesItsReaderUnderstands) {
    // Mixed case in the good values shows that words match in either case. The bad ones sit just
    // outside what is allowed: 0 and 17 around the range 1 to 16, or "4 " with a blank after the
    // number.
    const value_case cases[] = {
        {"MIVO_VIDEO", {"7"}, {"3", "mono"}},
        {"MIVO_MOUSE", {"0", "1"}, {"off", "no"}},
        {"MIVO_CLIPBOARD", {"osc52", "OFF"}, {"on", ""}},
        {"MIVO_MEMORY", {"65536", "640K", "2g"}, {"lots", "-1", "4X"}},
        {"MIVO_PRINTER", {"lpr", "cat > /dev/null"}, {""}},
        {"MIVO_ROWS", {"25", "40"}, {"0", "x", "-25"}},
        {"MIVO_CHARSET", {"UTF-8", "utf8", "cp437"}, {"latin1"}},
        {"MIVO_NEWLINE", {"LF", "crlf"}, {"CR", "unix"}},
        {"MIVO_TAB_WIDTH", {"1", "8", "16"}, {"0", "17", "eight", "4 "}},
        {"MIVO_INDENT", {"tabs", "SPACES"}, {"tab", "4"}},
        {"MIVO_INSERT", {"on", "off"}, {"yes", "1"}},
        {"MIVO_AUTOINDENT", {"on", "Off"}, {"true"}},
        {"MIVO_SEARCH_CASE", {"exact", "ignore"}, {"on"}},
        {"MIVO_SEARCH_DIRECTION", {"down", "up"}, {"forward"}},
        {"MIVO_EDITORCONFIG", {"on", "off"}, {"no"}},
        {"MIVO_TABS", {"PC", "pc"}, {"8"}},
        {"MIVO_SCREEN", {"PC"}, {"wide"}},
        {"MIVO_SYNTAX", {"on", "off"}, {"c"}},
    };
    // Only the counts are compared, so a setting added to the editor fails here until it gets a
    // row above.
    EXPECT_EQ(std::size(cases), setting_names().size()) << "every name has its case here";
    for (const value_case& c : cases) {
        for (const char* value : c.good) EXPECT_EQ(check_setting(c.name, value), "") << c.name << "=" << value;
        // The expected text is put together from the setting's own description, so rewording that
        // needs no change here. The name must be a known one, since the result of find_setting is
        // used unchecked.
        for (const char* value : c.bad)
            EXPECT_EQ(check_setting(c.name, value), std::string(c.name) + " must be " + find_setting(c.name)->values)
                << c.name << "=" << value;
    }
    EXPECT_EQ(check_setting("MIVO_TABWIDTH", "8"), "MIVO_TABWIDTH is not a setting");
    EXPECT_EQ(check_setting("HOME", "/tmp"), "HOME is not a setting") << "only the editor's own settings";
}

TEST(SettingNames, HelpListsEveryNameWithinEightyColumns) {
    const std::string help = describe_setting_names();
    // The blanks on both sides make the whole name match, so one that merely begins a longer name
    // is not taken for listed.
    for (const setting_name& n : setting_names())
        EXPECT_NE(help.find(std::string("  ") + n.name + " "), std::string::npos) << n.name;
    // Walks the text from line end to line end. The length leaves out the newline, so a line of
    // exactly 80 characters passes.
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
}

// A note from start-up (a settings file's bad line) stays on the message row
// until the first key, after the files' own messages.
TEST(StartSettings, TheStartNoteIsShownOnceTheFilesAreOpen) {
    editor_harness h;
    // Set before start-up, which has messages of its own that could otherwise take the row.
    h.ed.start_note = " Settings File Line 3 Ignored: MIVO_TAB_WIDTH must be a number from 1 to 16";
    h.start({"text"});
    EXPECT_EQ(h.message(), h.ed.start_note);
    h.keys({key::down});
    EXPECT_EQ(h.message(), " Press F1 for Help");

    editor_harness banner;
    banner.ed.start_note = " Settings File NOT Read: it may be written by others";
    banner.start();
    EXPECT_EQ(banner.message(), banner.ed.start_note) << "under the banner too";
}

}  // namespace
}  // namespace mivo::testing
