// A project's .editorconfig as Mivo reads it: the properties it takes, the
// values it cannot do named and left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file/editorconfig.h"
#include "text/buffer.h"
#include "text/store.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

class EditorConfig : public file_test {
protected:
    // Every .editorconfig here says root = true: nothing above the test's
    // directory counts.
    void config(const std::string& folder, const std::string& sections) const {
        // The folder is made first, since a test names one that does not exist yet.
        std::filesystem::create_directories(path(folder));
        write(folder + "/.editorconfig", "root = true\n" + sections);
    }
    editorconfig_settings for_file(const std::string& name) const { return read_editorconfig(path(name)); }
};

TEST_F(EditorConfig, TakesThePropertiesOfTheSectionsThatMatch) {
    // Both sections match Makefile but only the first matches main.py, so the two files show the
    // values with and without the later section's overrides.
    config("p", "[*]\nindent_style = space\nindent_size = 4\nend_of_line = crlf\ncharset = utf-8\n"
                "insert_final_newline = true\ntrim_trailing_whitespace = false\n"
                "[Makefile]\nindent_style = tab\nindent_size = tab\ntab_width = 8\n");
    const editorconfig_settings py = for_file("p/src/main.py");  // a file that does not exist yet
    EXPECT_TRUE(py.any());
    EXPECT_EQ(py.indent_with_spaces, true);
    EXPECT_EQ(py.indent_size, 4);
    EXPECT_EQ(py.tab_width, 4) << "a tab width as wide as the indentation when none is given";
    // The settings are optionals: false here means crlf was asked for, while a property nobody set
    // would compare equal to nullopt instead.
    EXPECT_EQ(py.lf_line_ends, false);
    EXPECT_EQ(py.utf8, true);
    EXPECT_EQ(py.insert_final_newline, true);
    EXPECT_EQ(py.trim_trailing_whitespace, false);
    EXPECT_TRUE(py.ignored.empty());

    const editorconfig_settings make = for_file("p/Makefile");
    // The later matching section wins, so tab replaces the space of [*].
    EXPECT_EQ(make.indent_with_spaces, false);
    EXPECT_EQ(make.tab_width, 8);
    EXPECT_EQ(make.indent_size, 8) << "indent_size = tab: the tab width";
}

TEST_F(EditorConfig, NamesWhatMivoCannotDoAndTakesTheRest) {
    // For a.txt the charset of [*.txt] replaces latin1 before values are judged, so only utf-16le
    // is named as ignored. max_line_length is no property taken here and is passed over without
    // being named.
    config("p", "[*]\nend_of_line = cr\ncharset = latin1\ntab_width = 40\nindent_size = 2\n"
                "indent_style = Space\nmax_line_length = 100\n[*.txt]\ncharset = utf-16le\n");
    const editorconfig_settings s = for_file("p/a.txt");
    EXPECT_EQ(s.ignored, (std::vector<std::string>{"end_of_line = cr", "charset = utf-16le", "tab_width = 40"}));
    EXPECT_EQ(s.lf_line_ends, std::nullopt);
    EXPECT_EQ(s.utf8, std::nullopt);
    // A refused tab width stays unset: the indentation of 2 does not step in for it, as the 4 does
    // when no tab_width is given at all.
    EXPECT_EQ(s.tab_width, std::nullopt);
    EXPECT_EQ(s.indent_size, 2);
    EXPECT_EQ(s.indent_with_spaces, true) << "values are taken in either case";
    EXPECT_EQ(editorconfig_note(s, 80), " - .editorconfig: end_of_line = cr, charset = utf-16le, tab_width = 40 Ignored");
    EXPECT_EQ(editorconfig_note(s, 20).size(), 20u) << "cut to the room on the row";
}

TEST_F(EditorConfig, ACloserFileWinsAndUnsetTakesAPropertyBack) {
    config("p", "[*]\nindent_style = tab\ntab_width = 8\nend_of_line = crlf\n");
    std::filesystem::create_directories(path("p/sub"));
    // Written directly rather than through config(), whose root = true would end the search here
    // and hide the tab style set in p.
    write("p/sub/.editorconfig", "[*]\ntab_width = 2\nend_of_line = unset\n");
    const editorconfig_settings s = for_file("p/sub/x.c");
    EXPECT_EQ(s.tab_width, 2);
    // unset leaves the property empty, as if the crlf above had never been given.
    EXPECT_EQ(s.lf_line_ends, std::nullopt);
    EXPECT_EQ(s.indent_with_spaces, false) << "from the file above";
}

TEST_F(EditorConfig, NoSectionForTheFileSaysNothing) {
    config("p", "[*.py]\nindent_style = space\n");
    const editorconfig_settings s = for_file("p/x.c");
    EXPECT_FALSE(s.any());
    EXPECT_EQ(editorconfig_note(s, 80), "");
    // With settings taken and none ignored, the note only says where they came from.
    EXPECT_EQ(editorconfig_note(for_file("p/x.py"), 80), " - Settings From .editorconfig");
}

TEST_F(EditorConfig, EachBuffersSettingsAreKeptUntilItGoes) {
    memory_budget budget(1 << 20);
    text_store store(budget);
    // Both buffers are empty and alike, so the table has to tell them apart by identity, not by
    // text.
    const edit_buffer one(store), two(store);
    editorconfig_table table;
    editorconfig_settings s;
    s.tab_width = 3;
    table.set(one, s);
    s.tab_width = 5;
    table.set(two, s);
    // The second set for the same buffer replaces its entry. As s is reused for all three calls,
    // the 5 found for the other buffer also shows that the table keeps its own copies.
    s.tab_width = 6;
    table.set(one, s);
    // find gives a null pointer for a buffer without an entry, so this has to stop the test before
    // the pointer is used.
    ASSERT_NE(table.find(one), nullptr);
    EXPECT_EQ(table.find(one)->tab_width, 6);
    EXPECT_EQ(table.find(two)->tab_width, 5);
    table.forget(one);
    EXPECT_EQ(table.find(one), nullptr);
    EXPECT_NE(table.find(two), nullptr);
}

}  // namespace
}  // namespace mivo::testing
