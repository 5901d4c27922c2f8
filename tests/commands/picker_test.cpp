// The file picker (F3, Shift-F3) and the buffer picker (Ctrl-F9), driven by
// keys over a small directory tree: what the list window shows, where the
// walk through directories goes, and what ends up loaded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "file/file_record.h"
#include "support/file_fixture.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

using texts = std::vector<std::string>;

constexpr unsigned char top_left = 201, top_right = 187, bottom_left = 200, side = 186;

std::string cwd() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? path : "";
}

std::string trim(std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Where the list window is: its corners on row 0 and its bottom row.
struct frame_place {
    int left = -1, right = -1, bottom = -1;
};

frame_place find_frame(const editor_harness& h) {
    frame_place f;
    const std::string top = h.row(0);
    f.left = static_cast<int>(top.find(static_cast<char>(top_left)));
    f.right = static_cast<int>(top.find(static_cast<char>(top_right)));
    if (f.left < 0 || f.right < 0) return {};
    for (int r = 1; r < h.ed.geometry.rows; ++r)
        if (static_cast<unsigned char>(h.row(r)[f.left]) == bottom_left) f.bottom = r;
    return f;
}

// The rows of the list window as the user reads them, blank rows included.
texts shown(const editor_harness& h) {
    const frame_place f = find_frame(h);
    texts rows;
    for (int r = 1; r < f.bottom; ++r)
        rows.push_back(trim(h.row(r).substr(f.left + 1, f.right - f.left - 1)));
    return rows;
}

// The text of the row drawn in the selection's colours ("" when none).
std::string selected(const editor_harness& h) {
    const frame_place f = find_frame(h);
    for (int r = 1; r < f.bottom; ++r)
        if (h.at(r, f.left + 3).attr == h.ed.attr_select)
            return trim(h.row(r).substr(f.left + 1, f.right - f.left - 1));
    return "";
}

int selected_row(const editor_harness& h) {
    const frame_place f = find_frame(h);
    for (int r = 1; r < f.bottom; ++r)
        if (h.at(r, f.left + 3).attr == h.ed.attr_select) return r;
    return -1;
}

int buffer_count(const editor_harness& h) {
    int n = 0;
    for (const edit_buffer* b = h.ed.store.buffer_list; b; b = b->next()) ++n;
    return n;
}

// Each test starts in a fresh directory of its own and leaves the process
// where it was.
class Picker : public file_test {
protected:
    void SetUp() override {
        file_test::SetUp();
        home_ = cwd();
        ASSERT_EQ(chdir(dir().c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(home_.c_str()), 0);
        file_test::TearDown();
    }
    void make_dir(const std::string& name, mode_t mode = 0755) const {
        ASSERT_EQ(mkdir(path(name).c_str(), mode), 0) << name;
    }
    // The tree most tests walk.
    void make_tree() const {
        write("README", "read me\n");
        write("alpha.txt", "alpha\n");
        write("Zeta", "zeta\n");
        write("#notes", "notes\n");
        write(".hidden", "hidden\n");
        make_dir(".config");
        make_dir("src");
        make_dir("docs");
        write("src/main.c", "int main;\n");
        make_dir("src/sub");
        write("src/sub/deep.txt", "deep down\n");
    }
    // The editor on an empty buffer, past the banner, with F3's list open.
    void open_list(editor_harness& h, int key = key::f3) {
        h.start({path("start.txt")});
        h.keys({key, key::enter});
    }

    std::string home_;
};

TEST_F(Picker, EnterListsTheDirectorySortedInAFrameAtTheTop) {
    make_tree();
    ASSERT_EQ(symlink("src", path("link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
    editor_harness h;
    h.start({path("start.txt")});
    h.keys({key::f3});
    EXPECT_EQ(h.message().substr(0, 16), " File to Load : ");
    EXPECT_EQ(h.row(23).substr(17, dir().size() + 1), dir() + "/") << "the directory offered";
    h.keys({key::enter});
    // Bytes below '/' first, then the directories, then the files in byte
    // order (capitals before small letters); no dot-files but the parent.
    // A link counts as what it points to, a dangling one as a file.
    EXPECT_EQ(shown(h), (texts{"#notes", "/..", "/docs", "/link", "/src", "README", "Zeta",
                               "alpha.txt", "dangling", ""}));
    EXPECT_EQ(selected(h), "#notes");
    const frame_place f = find_frame(h);
    EXPECT_EQ(f.left, 34);  // 40 - 9/2 - 2 for the 9 characters of alpha.txt
    EXPECT_EQ(f.right, 47);
    EXPECT_EQ(f.bottom, 11);
    EXPECT_EQ(static_cast<unsigned char>(h.row(1)[34]), side);
    EXPECT_EQ(h.at(2, 37).attr, h.ed.attr_popup);
    EXPECT_EQ(h.message(), " Loading File Names...");

    h.keys({key::esc});
    EXPECT_EQ(find_frame(h).left, -1) << "the frame is gone";
    EXPECT_EQ(h.message(), " Press F1 for Help");
    EXPECT_EQ(buffer_count(h), 1);
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path("start.txt"));
}

TEST_F(Picker, WalksDownTwoDirectoriesAndBackOutThroughTheParentEntry) {
    make_tree();
    editor_harness h;
    open_list(h);
    h.type("/s");
    EXPECT_EQ(selected(h), "/src");
    h.keys({key::enter});
    EXPECT_EQ(shown(h), (texts{"/..", "/sub", "main.c", ""}));
    EXPECT_EQ(cwd(), path("src"));
    h.keys({key::down, key::enter});
    EXPECT_EQ(shown(h), (texts{"/..", "deep.txt", ""}));
    h.keys({key::enter});  // back up through /..
    EXPECT_EQ(shown(h), (texts{"/..", "/sub", "main.c", ""}));
    EXPECT_EQ(cwd(), path("src"));
    h.keys({key::down, key::enter, key::down, key::enter});
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path("src/sub/deep.txt"));
    EXPECT_EQ(h.trimmed(0), "deep down");
    EXPECT_EQ(h.message(), " File Loaded - OK");
    EXPECT_EQ(cwd(), path("src/sub")) << "the process stays where the user went";
    EXPECT_EQ(buffer_count(h), 2);
}

// A buffer named by a relative path keeps its file when F3 leaves the
// process in another directory: saving and reading it again go to the same
// file, and nothing lands in the directory the picker was left in.
TEST_F(Picker, ARelativeNameKeepsItsFileWhenTheDirectoryChanges) {
    make_tree();
    write("notes.txt", "notes\n");
    write("src/notes.txt", "another file of that name\n");
    editor_harness h;
    h.start({"notes.txt", "other.txt"});
    h.keys({key::esc, key::f3, key::enter});
    h.type("/s");
    h.keys({key::enter, key::esc});
    ASSERT_EQ(cwd(), path("src"));
    h.keys({key::alt_f3});
    h.type("fresh.txt\r");
    h.keys({key::f9, key::f9});
    ASSERT_EQ(file_of(*h.ed.cur_buffer()).name, "notes.txt");
    h.type("my ");
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " File Saved - OK");
    EXPECT_EQ(read("notes.txt"), "my notes\n");
    EXPECT_EQ(read("src/notes.txt"), "another file of that name\n");
    EXPECT_NE(h.status_row().find("File : notes.txt"), std::string::npos) << "shown as named";
    h.keys({key::f9});  // fresh.txt, named in src/
    ASSERT_EQ(file_of(*h.ed.cur_buffer()).name, "fresh.txt");
    ASSERT_EQ(chdir(dir().c_str()), 0);
    h.type("new");
    h.keys({key::alt_f2});
    EXPECT_EQ(read("src/fresh.txt"), h.ed.new_lines_lf ? "new\n" : "new\r\n");
    EXPECT_FALSE(exists("fresh.txt"));
}

TEST_F(Picker, BackOutOfALinkedDirectoryGoesWhereTheWalkCameFrom) {
    make_dir("far");
    make_dir("far/inner");
    ASSERT_EQ(symlink("far/inner", path("shortcut").c_str()), 0);
    editor_harness h;
    open_list(h);
    h.keys({key::end, key::enter});
    EXPECT_EQ(shown(h), (texts{"/..", ""}));
    h.keys({key::enter});
    EXPECT_EQ(cwd(), dir()) << "not far/, where the link points";
    EXPECT_EQ(shown(h), (texts{"/..", "/far", "/shortcut", ""}));
    h.keys({key::esc});
}

TEST_F(Picker, TypedNamesAreTakenAsTheyAre) {
    make_tree();
    editor_harness h;
    h.start({path("start.txt")});
    // A name typed over the offered directory: the text left of the cursor.
    h.keys({key::f3});
    h.type("alpha.txt");
    h.keys({key::enter});
    EXPECT_EQ(find_frame(h).left, -1) << "no list for a typed name";
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, "alpha.txt");
    EXPECT_EQ(h.trimmed(0), "alpha");
    // A missing name goes to the loader, which says so.
    h.keys({key::f3});
    h.type("missing.txt");
    h.keys({key::enter});
    EXPECT_EQ(h.message(), " File Not Found");
    EXPECT_EQ(buffer_count(h), 2);
    // Esc on the prompt loads nothing.
    h.keys({key::f3, key::esc});
    EXPECT_EQ(buffer_count(h), 2);
    EXPECT_EQ(h.message(), " Press F1 for Help");
}

TEST_F(Picker, ATypedDirectoryIsListedAndAMissingOneLeavesTheCurrentList) {
    make_tree();
    editor_harness h;
    h.start({path("start.txt")});
    h.keys({key::f3});
    h.type("src/");
    h.keys({key::enter});
    EXPECT_EQ(shown(h), (texts{"/..", "/sub", "main.c", ""}));
    h.keys({key::end, key::enter});
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path("src/main.c"));

    h.keys({key::f3});
    h.type("nowhere/");
    h.keys({key::enter});
    EXPECT_EQ(shown(h), (texts{"/..", "/sub", "main.c", ""}));
    EXPECT_EQ(h.message(), " No Such Directory");
    EXPECT_EQ(cwd(), path("src"));
    h.keys({key::esc});
    EXPECT_EQ(buffer_count(h), 2);
}

TEST_F(Picker, AtTheRootThereIsNoParentEntry) {
    editor_harness h;
    h.start({path("start.txt")});
    h.keys({key::f3});
    h.type("/");
    h.keys({key::enter});
    const texts rows = shown(h);
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows[0], "/..");
    EXPECT_EQ(cwd(), "/");
    h.keys({key::esc});
}

TEST_F(Picker, ThirtyEntriesScrollByRowsAndPages) {
    make_dir("many");
    for (int i = 0; i < 29; ++i) write("many/f" + std::to_string(10 + i), "");
    editor_harness h;
    h.start({path("start.txt")});
    h.keys({key::f3});
    h.type("many/");
    h.keys({key::enter});
    texts rows = shown(h);
    ASSERT_EQ(rows.size(), 22u) << "22 of the 30 entries";
    EXPECT_EQ(rows.front(), "/..");
    EXPECT_EQ(rows.back(), "f30");
    EXPECT_EQ(find_frame(h).bottom, 23);

    for (int i = 0; i < 21; ++i) h.keys({key::down});
    EXPECT_EQ(shown(h).front(), "/..") << "down to the last row without scrolling";
    EXPECT_EQ(selected_row(h), 22);
    h.keys({key::down});
    EXPECT_EQ(shown(h).front(), "f10");
    EXPECT_EQ(selected(h), "f31");

    h.keys({key::home, key::down, key::pgdn});
    rows = shown(h);
    EXPECT_EQ(rows.front(), "f17") << "by 8, the last entry on the bottom row";
    EXPECT_EQ(rows.back(), "f38");
    EXPECT_EQ(selected(h), "f18");
    h.keys({key::pgdn});
    EXPECT_EQ(shown(h).front(), "f17") << "no further";

    h.keys({key::home, key::end});
    EXPECT_EQ(shown(h).front(), "f17");
    EXPECT_EQ(selected(h), "f38");
    h.keys({key::pgup});
    EXPECT_EQ(selected(h), "f17") << "from the bottom row to the top row";
    h.keys({key::pgup});
    EXPECT_EQ(shown(h).front(), "/..");
    EXPECT_EQ(selected(h), "/..");
    h.keys({key::up});
    EXPECT_EQ(selected(h), "/..");
    h.keys({key::pgdn});
    EXPECT_EQ(selected(h), "f30") << "from the top row to the bottom row";
    h.keys({key::esc});
}

TEST_F(Picker, TypeAheadMatchesOneMoreCharacterWithEachKey) {
    for (const char* name : {"ant", "rat", "red", "reef", "Rose"}) write(name, "");
    editor_harness h;
    open_list(h);
    ASSERT_EQ(shown(h), (texts{"/..", "Rose", "ant", "rat", "red", "reef", ""}));
    h.type("r");
    EXPECT_EQ(selected(h), "Rose") << "either case";
    EXPECT_EQ(selected_row(h), 1) << "the match comes to the first row";
    EXPECT_EQ(shown(h), (texts{"Rose", "ant", "rat", "red", "reef", "", ""}));
    h.type("e");
    EXPECT_EQ(selected(h), "red") << "only the second character is compared";
    h.type("e");
    EXPECT_EQ(selected(h), "reef");
    h.type("x");
    EXPECT_EQ(selected(h), "reef") << "no match: nothing changes";
    h.type("\xE9");  // a typed character above 127 is no key here
    EXPECT_EQ(selected(h), "reef");
    h.keys({key::up});
    EXPECT_EQ(selected(h), "red");
    h.type("e");  // the count starts again after a cursor key: no first E
    EXPECT_EQ(selected(h), "red");
    h.keys({key::enter});
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path("red"));
    EXPECT_EQ(buffer_count(h), 2) << "loaded into a buffer of its own";
}

TEST_F(Picker, ShiftF3InsertsTheChosenFileBeforeTheCursorLine) {
    write("start.txt", "one\ntwo\n");
    write("insert.txt", "inserted\n");
    editor_harness h;
    h.start({path("start.txt")});
    h.keys({key::down, key::shift_f3, key::enter});
    h.type("i");
    h.keys({key::enter});
    EXPECT_EQ(h.trimmed(0), "one");
    EXPECT_EQ(h.trimmed(1), "inserted");
    EXPECT_EQ(h.trimmed(2), "two");
    EXPECT_EQ(buffer_count(h), 1);
}

TEST_F(Picker, ADirectoryThatCannotBeEnteredOrReadLeavesTheListAsItWas) {
    make_dir("blind", 0311);  // may be entered, not read
    make_dir("shut", 0644);   // may be read, not entered
    make_dir("open");
    write("open/inside.txt", "inside\n", 0644);
    chmod(dir().c_str(), 0755);
    const int failed = as_unprivileged([&] {
        editor_harness h;
        h.start({path("start.txt")});
        h.keys({key::f3, key::enter});
        if (shown(h) != texts{"/..", "/blind", "/open", "/shut", ""}) return 1;
        for (const char* name : {"/b", "/s"}) {
            h.type(name);
            h.keys({key::enter});
            if (shown(h) != texts{"/..", "/blind", "/open", "/shut", ""}) return 2;
            if (h.message() != " No Such Directory") return 3;
            if (cwd() != dir()) return 4;
            h.keys({key::home});
        }
        // The walk goes on from the right place.
        h.type("/o");
        h.keys({key::enter, key::down, key::enter});
        if (file_of(*h.ed.cur_buffer()).name != path("open/inside.txt")) return 5;
        if (h.trimmed(0) != "inside") return 6;
        return 0;
    });
    EXPECT_EQ(failed, 0);
    chmod(path("blind").c_str(), 0755);
    chmod(path("shut").c_str(), 0755);
}

TEST_F(Picker, OddNamesAreDrawnAsGlyphsAndChosenWhole) {
    const std::string long_name = std::string(90, 'x') + "-end";
    const std::string escape_name = "\x1b[31mred";
    const std::string utf8_name = "caf\xC3\xA9";
    write(long_name, "long\n");
    write(escape_name, "");
    write(utf8_name, "");
    editor_harness h;
    h.ed.utf8_text = false;  // each byte of a name as its code-page glyph
    open_list(h);
    const frame_place f = find_frame(h);
    EXPECT_EQ(f.left, 2) << "the widest frame";
    EXPECT_EQ(f.right, 79);
    // Rows: the escape name (0x1B sorts before /..), /.., the UTF-8 name, the long name.
    EXPECT_EQ(h.row(1).substr(5, escape_name.size()), escape_name);
    EXPECT_EQ(h.row(3).substr(5, utf8_name.size()), utf8_name);
    EXPECT_EQ(h.row(4).substr(5, 73), long_name.substr(long_name.size() - 73))
        << "a long name is shown by its end";
    EXPECT_EQ(static_cast<unsigned char>(h.row(4)[79]), side);
    h.keys({key::end, key::enter});
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, path(long_name));
    EXPECT_EQ(h.trimmed(0), "long");
}

// A deep project tree is ordinary: the prompt offers a directory of 200
// bytes whole (its field scrolls), Enter lists it, and a name typed after it
// loads.
TEST_F(Picker, ADirectoryOfTwoHundredBytesIsListedAndANameTypedThereLoads) {
    std::string deep = dir();
    for (char part = 'a'; deep.size() < 200; ++part) {
        const std::size_t left = 200 - deep.size() - 1;
        deep += "/" + std::string(std::min<std::size_t>(left, 90), part);
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0) << deep;
    }
    ASSERT_EQ(deep.size(), 200u);
    write(deep.substr(dir().size() + 1) + "/here.txt", "found\n");
    ASSERT_EQ(chdir(deep.c_str()), 0);
    editor_harness h;
    h.start({path("start.txt")});
    h.keys({key::f3});
    EXPECT_EQ(h.message_row().substr(17), deep.substr(0, 63)) << "the field shows the start";
    h.keys({key::end});
    EXPECT_EQ(h.message_row().substr(17), deep.substr(deep.size() - 61) + "/ ");
    h.keys({key::home, key::enter});
    EXPECT_EQ(shown(h), (texts{"/..", "here.txt", ""}));
    h.keys({key::esc, key::f3, key::end});
    h.type("here.txt\r");
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, deep + "/here.txt");
    EXPECT_EQ(h.trimmed(0), "found");
}

// In UTF-8 text a name is characters, in the list and on the status row,
// and a long one shows its end there too.
TEST_F(Picker, Utf8NamesShowAsTheirCharacters) {
    const std::string name = "r\xc3\xa9sum\xc3\xa9-" + std::string(30, 'x') + "-\xe4\xb8\xad.txt";
    write(name, "cv\n");
    editor_harness h;
    open_list(h);
    const frame_place f = find_frame(h);
    const int col = f.left + 3;
    EXPECT_EQ(h.at(2, col).ch, 'r');
    EXPECT_EQ(h.at(2, col + 1).text, U'\u00e9');
    EXPECT_EQ(h.at(2, col + 2).ch, 's');
    EXPECT_EQ(h.at(2, col + 38).text, U'?') << "a wide character takes one cell as ?";
    EXPECT_EQ(h.at(2, col + 39).ch, '.');
    h.keys({key::end, key::enter});
    ASSERT_EQ(file_of(*h.ed.cur_buffer()).name, path(name));
    const int status = h.ed.geometry.rows - 1;
    EXPECT_EQ(h.status_row().substr(59, 20), std::string(14, 'x') + "-?.txt")
        << "the name's last 20 characters";
    EXPECT_EQ(h.at(status, 74).text, U'?');
}

TEST_F(Picker, WhenMemoryRunsOutTheListHoldsWhatFittedAndSaysSo) {
    for (const char* name : {"a1", "a2", "a3", "a4", "a5", "a6"}) write(name, "");
    editor_harness h;
    h.start({path("start.txt")});
    h.keys({key::f3});
    // Room for three entries of a few characters.
    h.ed.budget.take(h.ed.budget.free_bytes() - 3 * (sizeof(std::string) + 4));
    h.keys({key::enter});
    EXPECT_EQ(shown(h).size(), 4u);
    EXPECT_EQ(h.message(), " Sorry...Not Enough MEMORY To Do That");
    h.keys({key::esc});
}

TEST_F(Picker, CtrlF9ListsTheBuffersInOrderAndSwitchesToTheChosenOne) {
    write("a.txt", "alpha\n");
    write("b.txt", "beta\n");
    editor_harness h;
    h.start({path("a.txt"), path("b.txt"), path("a.txt")});
    h.keys({key::ctrl_f9});
    EXPECT_EQ(shown(h), (texts{path("a.txt"), path("b.txt"), path("a.txt"), ""}));
    EXPECT_EQ(selected_row(h), 1);
    // Two buffers of one name: the one chosen is the one that comes.
    h.keys({key::end, key::enter});
    EXPECT_EQ(h.ed.cur_buffer(), h.ed.store.buffer_list->next()->next());
    h.keys({key::ctrl_f9, key::down, key::enter});
    EXPECT_EQ(h.ed.cur_buffer(), h.ed.store.buffer_list->next());
    EXPECT_EQ(h.trimmed(0), "beta");
    h.keys({key::ctrl_f9, key::esc});
    EXPECT_EQ(h.ed.cur_buffer(), h.ed.store.buffer_list->next()) << "Esc keeps the buffer";
    EXPECT_TRUE(h.ed.previous_answer.empty());
}

TEST_F(Picker, CtrlF9InASplitScreenFitsTheChosenBufferToTheWindow) {
    std::string numbered;
    for (int i = 1; i <= 40; ++i) numbered += "b" + std::to_string(i) + "\n";
    write("a.txt", "a1\na2\na3\na4\na5\na6\na7\n");
    write("b.txt", numbered);
    editor_harness h;
    h.start({path("a.txt"), path("b.txt")});
    h.keys({key::f9});
    for (int i = 0; i < 19; ++i) h.keys({key::down});  // b20 on row 19
    h.keys({key::f9});
    for (int i = 0; i < 5; ++i) h.keys({key::down});
    h.keys({key::alt_o});  // a split at row 5: the lower window has rows 8 to 22
    ASSERT_TRUE(h.ed.split_mode);
    h.keys({key::ctrl_f9, key::down, key::enter});
    EXPECT_EQ(h.ed.cur_buffer(), h.ed.store.buffer_list->next());
    EXPECT_EQ(h.trimmed(8), "b6") << "b20 keeps as high a row as the window has";
    EXPECT_EQ(h.trimmed(22), "b20");
    EXPECT_EQ(h.ed.view().cursor_row, 14);
    EXPECT_EQ(h.trimmed(0), "a1") << "the upper window is back from under the list";
    EXPECT_EQ(h.trimmed(5), "a6");
}

}  // namespace
}  // namespace mivo::testing
