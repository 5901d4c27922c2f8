// A save never replaces what the user did not see without asking: a file the
// load changed, a name that already holds another file, a file that another
// program changed or removed meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/keyboard.h"
#include "file/file_record.h"
#include "support/file_fixture.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"

namespace mivo::testing {
namespace {

constexpr const char* lossy_question = " Loading Changed This File - Save It As Shown ? (Y/N)";
constexpr const char* exists_question = " File Already Exists - Overwrite ? (Y/N)";

struct lossy_file {
    const char* name;
    std::string bytes;
};

void PrintTo(const lossy_file& c, std::ostream* out) { *out << c.name; }

std::string minified_script() {
    std::string js;
    while (js.size() < 2'000'000) js += "function f(a){return a*2};var x=f(1);";
    js[js.size() / 2] = '\x1a';
    return js;
}

class LossyLoad : public file_test, public ::testing::WithParamInterface<lossy_file> {};

// Code page 437 text ends at a Ctrl-Z. Change one character, press F2:
// asked first; any key but Y keeps both the file and the buffer; Y writes
// what the buffer shows.
TEST_P(LossyLoad, AsksBeforeTheFirstSaveAndOnlyYSaves) {
    const lossy_file& c = GetParam();
    write("f", c.bytes);
    editor_harness h;
    h.ed.utf8_text = false;
    h.start({path("f")});
    EXPECT_EQ(h.message(), " Loading Changed This File: Lines Split or Bytes Dropped");
    h.keys({key::del});
    for (int answer : {int{'n'}, int{'x'}, key::enter}) {
        h.keys({key::f2});
        EXPECT_EQ(h.message(), lossy_question);
        h.keys({answer});
        EXPECT_EQ(read("f"), c.bytes);
        EXPECT_EQ(h.message(), " File NOT Saved") << "the question does not stay up";
        ASSERT_FALSE(h.finished());
    }
    h.keys({key::alt_f2, 'y'});
    EXPECT_EQ(h.message(), " File Saved - OK");
    EXPECT_EQ(read("f"), c.bytes.substr(1, c.bytes.find('\x1a') - 1)) << "up to the Ctrl-Z, and no line end added";
    h.keys({key::f2});
    EXPECT_TRUE(h.finished()) << "once saved, the file holds the buffer: no second question";
}

INSTANTIATE_TEST_SUITE_P(
    Files, LossyLoad,
    ::testing::Values(lossy_file{"CtrlZInAMinifiedLine", minified_script()},
                      lossy_file{"CtrlZInTheMiddle", "keep\r\n\x1a" "lost\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A Ctrl-Z as the last byte of code page 437 text ends it where it ends anyway.
TEST_F(file_test, AFinalCtrlZDroppedAsksNothing) {
    write("dos.txt", "one\r\ntwo\x1a");
    editor_harness h;
    h.ed.utf8_text = false;
    h.start({path("dos.txt")});
    EXPECT_EQ(h.message(), " File Loaded - OK");
    h.keys({key::del, key::f2});
    EXPECT_TRUE(h.finished());
    EXPECT_EQ(read("dos.txt"), "ne\r\ntwo");
}

TEST_F(file_test, NamingANewfileAfterAnExistingFileAsksFirst) {
    write("taken.txt", "precious\n");
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start({});
    h.keys({key::esc});
    h.type("new text");
    h.keys({key::f2});
    h.type(path("taken.txt"));
    h.keys({key::enter});
    EXPECT_EQ(h.message(), exists_question);
    h.keys({'n'});
    EXPECT_EQ(read("taken.txt"), "precious\n");
    EXPECT_EQ(h.message(), " File NOT Saved");
    EXPECT_EQ(file_of(*h.ed.cur_buffer()).name, "NEWFILE") << "still unnamed: the next F2 asks again";
    h.keys({key::f2});
    h.type(path("taken.txt"));
    h.keys({key::enter, 'y'});
    EXPECT_EQ(read("taken.txt"), "new text\r\n");
    EXPECT_TRUE(h.finished());
}

TEST_F(file_test, ABlockSavedOverAnExistingFileAsksFirst) {
    write("other.txt", "keep me\n");
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start({});
    h.keys({key::esc});
    fill_buffer(h.ed, {"block line"});
    h.pass();
    h.keys({key::f7, key::f7, 's'});
    h.type(path("other.txt"));
    h.keys({key::enter});
    EXPECT_EQ(h.message(), exists_question);
    h.keys({'n'});
    EXPECT_EQ(read("other.txt"), "keep me\n");
    EXPECT_EQ(h.message(), " File NOT Saved");
    h.keys({key::f7, key::f7, 's', key::end, key::enter, 'Y'});  // the name is the default now
    EXPECT_EQ(read("other.txt"), "block line\r\n");
}

TEST_F(file_test, AFileChangedOrRemovedSinceLoadingAsksBeforeItIsReplaced) {
    write("a.txt", "mine\n");
    editor_harness h;
    h.start({path("a.txt")});
    h.keys({key::del});
    write("a.txt", "another program's\n");
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " File Changed on Disk Since Loaded - Overwrite ? (Y/N)");
    h.keys({'n'});
    EXPECT_EQ(read("a.txt"), "another program's\n");
    EXPECT_EQ(h.message(), " File NOT Saved");
    unlink(path("a.txt").c_str());
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " File Removed From Disk Since Loaded - Save ? (Y/N)");
    h.keys({'n'});
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_EQ(h.message(), " File NOT Saved");
    h.keys({key::alt_f2, 'y'});
    EXPECT_EQ(read("a.txt"), "ine\n");
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " File Saved - OK") << "known again since the save";
    // A file that was missing at start-up and was made meanwhile.
    editor_harness fresh;
    fresh.start({path("b.txt")});
    write("b.txt", "made meanwhile\n");
    fresh.keys({key::alt_f2});
    EXPECT_EQ(fresh.message(), exists_question);
    fresh.keys({'n'});
    EXPECT_EQ(read("b.txt"), "made meanwhile\n");
}

// Alt-F3 with an existing file's name opens an empty buffer, and Alt-F2
// replaces that file without a question: the user asked for exactly that.
TEST_F(file_test, AltF3UnderAnExistingNameThenAltF2ReplacesItWithoutAQuestion) {
    write("old.txt", "old\n");
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start({});
    h.keys({key::esc, key::alt_f3});
    h.type(path("old.txt"));
    h.keys({key::enter});
    ASSERT_EQ(file_of(*h.ed.cur_buffer()).name, path("old.txt"));
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " File Saved - OK");
    EXPECT_EQ(read("old.txt"), "\r\n");
}

}  // namespace
}  // namespace mivo::testing
