// A project's .editorconfig as files are loaded from the command line and
// with F3: the tab width, a new file's line ends, the message, and a place
// for the rest of the settings for each buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/keyboard.h"
#include "file/editorconfig.h"
#include "support/file_fixture.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

class EditorConfigLoad : public file_test {
protected:
    void SetUp() override {
        file_test::SetUp();
        // Where both sections match, the later one wins key by key: new.txt gets tab width 8 and
        // crlf from [*], while main.c gets 2 and cr from [*.c].
        write(".editorconfig", "root = true\n[*]\nindent_style = space\nindent_size = 4\nend_of_line = crlf\n"
                               "tab_width = 8\n[*.c]\ntab_width = 2\nend_of_line = cr\n");
    }
    // The test harness reads no .editorconfig unless told.
    void start(editor_harness& h, const std::vector<std::string>& names, bool use = true) {
        // Has to be set before start(), which loads the named files.
        h.ed.use_editorconfig = use;
        h.start(names);
    }
};

// The typed "\r" splits the line, and both lines are saved with the crlf of [*]. The tab width is
// read from the editor itself, the indent settings from a store looked up by buffer.
TEST_F(EditorConfigLoad, ANewFileTakesItsLineEndsAndTheTabWidth) {
    editor_harness h;
    start(h, {path("new.txt")});
    EXPECT_EQ(h.message(), " File Not Found - Settings From .editorconfig");
    EXPECT_EQ(h.ed.tab_width, 8);
    h.type("one\rtwo");
    h.keys({key::alt_f2});
    EXPECT_EQ(read("new.txt"), "one\r\ntwo\r\n");
    const editorconfig_settings* kept = h.ed.editorconfig.find(*h.ed.cur_buffer());
    ASSERT_NE(kept, nullptr) << "the buffer's settings are kept for it";
    EXPECT_EQ(kept->indent_with_spaces, true);
    EXPECT_EQ(kept->indent_size, 4);
}

// The crlf of [*] does not touch a file that already has line ends: its LFs survive an edit and a
// save.
TEST_F(EditorConfigLoad, AFileThatExistsKeepsItsOwnLineEnds) {
    write("old.txt", "one\ntwo\n");
    editor_harness h;
    start(h, {path("old.txt")});
    EXPECT_EQ(h.message(), " File Loaded - OK - Settings From .editorconfig");
    h.keys({key::end});
    h.type("!");
    h.keys({key::alt_f2});
    EXPECT_EQ(read("old.txt"), "one!\ntwo\n");
}

// The cr of [*.c] has already replaced the crlf of [*], so ignoring it does not bring crlf back:
// the line is saved with the editor's own default, LF. The tab width from the same section still
// counts.
TEST_F(EditorConfigLoad, WhatCannotBeDoneIsNamedAndTheRestApplies) {
    editor_harness h;
    start(h, {path("main.c")});
    EXPECT_EQ(h.message(), " File Not Found - .editorconfig: end_of_line = cr Ignored");
    EXPECT_EQ(h.ed.tab_width, 2);
    h.type("x");
    h.keys({key::alt_f2});
    EXPECT_EQ(read("main.c"), "x\n") << "the new-file setting's line ends";
}

TEST_F(EditorConfigLoad, F3LoadsWithTheSettingsToo) {
    write("tabbed.txt", "\tx\n");
    editor_harness h;
    start(h, {});
    h.keys({key::esc, key::f3});
    h.type(path("tabbed.txt") + "\r");
    EXPECT_EQ(h.message(), " File Loaded - OK - Settings From .editorconfig");
    EXPECT_EQ(h.ed.tab_width, 8);
}

// Nothing is stored for the buffer, so the lookup gives null, and the tab width stays at 4.
TEST_F(EditorConfigLoad, SwitchedOffNoneIsRead) {
    editor_harness h;
    start(h, {path("new.txt")}, false);
    EXPECT_EQ(h.message(), " File Not Found");
    EXPECT_EQ(h.ed.tab_width, 4);
    EXPECT_EQ(h.ed.editorconfig.find(*h.ed.cur_buffer()), nullptr);
    h.type("x");
    h.keys({key::alt_f2});
    EXPECT_EQ(read("new.txt"), "x\n");
}

}  // namespace
}  // namespace mivo::testing
