// Saving the ten macro registers to a file with Alt-M S and loading them back
// with Alt-M L.
#include <gtest/gtest.h>

#include <array>

#include "file/macro_file.h"
#include "support/macro_support.h"
#include "support/cursor_readout.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;
using registers = std::array<std::optional<std::string>, register_count>;

const std::string magic = "MIVO.MAC";
// Built from a count and a character: a string made from the literal "\0" would be empty, and the
// sums below would add nothing.
const std::string zero(1, '\0');

std::string repeated(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Each element is an optional, so a register that is present but empty compares unequal to one
// that is absent.
registers all_registers(const editor_harness& h) {
    registers all;
    for (int n = 0; n < register_count; ++n) all[n] = macro_keys(h, n);
    return all;
}

class MacroFiles : public file_test {};

// Registers 0 and 5 recorded, 3 present and empty, the rest absent.
void record_three(editor_harness& h) {
    // The keys come back as "hi\r\xc8": Enter is stored as \r and Up as \xc8, while the Alt-M that
    // ends the recording is not stored.
    define_macro(h, 0);
    h.type("hi");
    h.keys({key::enter, key::up, key::alt_m});
    // Alt-M straight after the start ends the recording with no key in it.
    define_macro(h, 3);
    h.keys({key::alt_m});
    define_macro(h, 5);
    h.keys({key::ctrl_end, key::f1, key::esc, key::alt_m});
}

TEST_F(MacroFiles, ASavedFileHoldsTheMagicAndEachRegisterEndedByAZeroAndLoadsBackTheSame) {
    editor_harness h;
    start_with(h, {""});
    record_three(h);
    save_macro_file(h, path("keys.mac"));
    EXPECT_EQ(h.message(), " Macro File Saved - OK");
    // Ten zeros, one for each register: the first five end register 0 and stand for 1 to 4, the
    // last five end register 5 and stand for 6 to 9. With the magic and seven keys that makes 25
    // bytes.
    const std::string expected = magic + "hi\r\xc8" + zero + zero + zero + zero + zero +
                                 "\xf5\xbb\x1b" + zero + zero + zero + zero + zero;
    EXPECT_EQ(read("keys.mac"), expected);

    editor_harness fresh;
    start_with(fresh, {""});
    load_macro_file(fresh, path("keys.mac"));
    EXPECT_EQ(fresh.message(), " Macro File Loaded -|- OK");
    registers want = all_registers(h);
    want[3].reset();  // an empty register is a lone 0 in the file: absent once loaded
    EXPECT_EQ(all_registers(fresh), want);
    // Register 3 is absent here and was empty in the first editor, yet the bytes are the same,
    // since both are written as a lone 0.
    save_macro_file(fresh, path("again.mac"));
    EXPECT_EQ(read("again.mac"), expected);
}

TEST_F(MacroFiles, SavingNoRegistersWritesEighteenBytes) {
    editor_harness h;
    start_with(h, {""});
    save_macro_file(h, path("none.mac"));
    EXPECT_EQ(read("none.mac"), magic + repeated('\0', 10));
}

TEST_F(MacroFiles, TheSavePromptOffersTheStartDirectoryAndThenNothing) {
    editor_harness h;
    start_with(h, {""});
    h.keys({key::alt_m, 'S'});
    EXPECT_EQ(h.message(), " Save Macro Name : " + h.ed.start_dir) << "after the question";
    h.keys({key::esc});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    // Asked again in the same editor, the prompt no longer offers the directory, even though the
    // first one was left with Esc.
    h.keys({key::alt_m, 'S'});
    EXPECT_EQ(h.message(), " Save Macro Name :");
}

// Every write counts, the magic's and the 0 bytes' too: a failure is never
// reported as a save.
TEST_F(MacroFiles, AFileThatCannotBeCreatedOrWrittenIsNotReportedSaved) {
    editor_harness h;
    start_with(h, {""});
    record_three(h);
    save_macro_file(h, path("no-such-dir/keys.mac"));
    EXPECT_EQ(h.message(), " Error Opening File");
    EXPECT_TRUE(entries().empty());
    // This one can be opened, but on Linux every write to it fails with ENOSPC, so the failure
    // comes after the open.
    save_macro_file(h, "/dev/full");
    EXPECT_EQ(h.message(), " Sorry....Disk Full");
    EXPECT_EQ(macro_keys(h, 0), "hi\r\xc8") << "the registers are kept";
}

struct load_case {
    const char* name;
    std::string bytes;
    const char* message;
    // Elements left out are absent registers: {"ab", "cd"} expects just 0 and 1, and {} expects
    // none at all.
    registers loaded;
};

const char* const refused = " File is NOT a Mivo Macro File - Not Loaded";
const char* const loaded = " Macro File Loaded -|- OK";

std::vector<load_case> load_cases() {
    const std::string ten_zeros = repeated('\0', 10);
    // A register may have 511 keys. With 512 the sound register "k" before it is not loaded
    // either: a file is taken whole or not at all. The end of the file ends a register as a 0
    // does, so "cd" counts. The case of 510 and 511 keys has eleven zeros where ten are needed,
    // and the one left over is no reason to refuse it.
    return {
        {"wrong magic", "MIVO.MAX" + ten_zeros, refused, {}},
        {"empty", "", refused, {}},
        {"a short magic", "MIVO", refused, {}},
        {"100 KB of other bytes", repeated('x', 100 * 1024), refused, {}},
        {"the magic alone", magic, loaded, {}},
        {"ends in a register", magic + "ab" + zero + "cd", loaded, {"ab", "cd"}},
        {"registers of 510 and 511 keys", magic + repeated('a', 510) + zero + repeated('b', 511) + ten_zeros,
         loaded, {repeated('a', 510), repeated('b', 511)}},
        {"a register of 512 keys", magic + "k" + zero + repeated('a', 512) + ten_zeros, refused, {}},
        {"100 KB of keys after the magic", magic + repeated('x', 100 * 1024), refused, {}},
    };
}

// Before every load the registers held something: whatever happens, that is gone.
TEST_F(MacroFiles, LoadingTakesAMacroFileAndRefusesAnythingElse) {
    for (const load_case& c : load_cases()) {
        SCOPED_TRACE(c.name);
        write("case.mac", c.bytes);
        editor_harness h;
        start_with(h, {""});
        record_three(h);
        load_macro_file(h, path("case.mac"));
        EXPECT_EQ(h.message(), c.message);
        EXPECT_EQ(all_registers(h), c.loaded);
    }
}

TEST_F(MacroFiles, AMissingFileOrADirectoryIsErrorOpeningAndTheRegistersAreGone) {
    // On Linux a directory can be opened for reading and fails only when read, so the two names
    // may fail at different steps; the outcome must be the same.
    for (const std::string& name : {path("missing.mac"), dir()}) {
        editor_harness h;
        start_with(h, {""});
        record_three(h);
        load_macro_file(h, name);
        EXPECT_EQ(h.message(), " Error Opening File");
        EXPECT_EQ(all_registers(h), registers{});
    }
}

TEST_F(MacroFiles, LoadAskedWithNothingChosenLeavesTheRegisters) {
    editor_harness h;
    start_with(h, {""});
    record_three(h);
    h.keys({key::alt_m, 'L'});
    EXPECT_EQ(h.message(), " File to Load :  " + h.ed.start_dir + "/");
    h.keys({key::enter});  // the cursor at the start: the directory's list
    h.keys({key::esc});
    EXPECT_EQ(h.message(), " Press F1 for Help");
    // Unlike a load that fails, one left before a file is chosen must not clear the registers.
    EXPECT_EQ(macro_keys(h, 0), "hi\r\xc8");
}

// The whole round: record a search-and-replace dialogue, save the macros,
// start another editor, load them and play the dialogue there.
TEST_F(MacroFiles, ARecordedReplaceDialoguePlaysInAnotherEditorAfterSaveAndLoad) {
    {
        editor_harness h;
        start_with(h, {"a cat sat"});
        define_macro(h, 8);
        h.keys({key::f5});
        h.type("cat\r");
        h.type("dog\r");
        h.keys({key::f6});  // alone: a key waiting would end its search
        h.keys({key::alt_m});
        EXPECT_EQ(buffer_lines(h.ed), (lines{"a dog sat"}));
        save_macro_file(h, path("replace.mac"));
        EXPECT_EQ(h.message(), " Macro File Saved - OK");
    }
    editor_harness h;
    start_with(h, {"x", "the cat and the cat", "cat"});
    load_macro_file(h, path("replace.mac"));
    h.keys({alt_digit(8)});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"x", "the dog and the dog", "cat"})) << "F5, then F6";
    EXPECT_EQ(h.message(), " Press F1 for Help");
    h.keys({alt_digit(8)});
    EXPECT_EQ(buffer_lines(h.ed), (lines{"x", "the dog and the dog", "dog"}));
}

}  // namespace
}  // namespace mivo::testing
