// Buffers in UTF-8: what the screen shows of a line, where the cursor goes,
// what a deletion removes, and the bytes that reach the disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyboard.h"
#include "editor/text_settings.h"
#include "support/file_fixture.h"
#include "support/cursor_readout.h"

namespace mivo::testing {
namespace {

// The character set is chosen before start_with runs, so nothing in the start happens under the
// other one.
void start_utf8(editor_harness& h, const std::vector<std::string>& lines) {
    h.ed.utf8_text = true;
    start_with(h, lines);
}

// One cell as a test names it: the character shown, or the byte drawn as its
// code-page glyph (code 0), or the second half of a wide character; stray
// cells stand out in light red.
struct shown {
    // 0 makes the test compare the cell's glyph byte instead; any other code is compared with the
    // cell's text.
    char32_t code;
    std::uint8_t byte = 0;
    char32_t mark = 0;
    bool stray = false;
};

// The byte itself is looked for, as its code-page glyph, with no character code in the cell.
constexpr shown stray_byte(std::uint8_t byte) { return {0, byte, 0, true}; }
// The code is not 0, so the test compares the code drawn and leaves the '?' unchecked.
constexpr shown stand_in(char32_t code) { return {code, '?', 0, true}; }

struct line_case {
    const char* name;
    std::string line;
    std::vector<shown> cells;  // from column 0
    // One entry for each character, not each byte or cell: a wide one moves the cursor two
    // columns, and a mark adds no stop of its own.
    std::vector<int> cursor_cols;  // after each Right from the line's start
};

// GoogleTest finds this by the argument's type and prints the name in its messages, in place of a
// dump of the whole case.
void PrintTo(const line_case& c, std::ostream* out) { *out << c.name; }

constexpr char32_t tail = wide_tail;

const line_case line_cases[] = {
    {"Ascii", "ab", {{0, 'a'}, {0, 'b'}}, {1, 2}},
    {"TwoAndThreeByteCharacters", "\xc3\xa9\xe2\x82\xac!", {{U'\u00E9'}, {U'\u20AC'}, {0, '!'}}, {1, 2, 3}},
    {"FourByteNarrowCharacter", "\xf0\x9d\x90\x80x", {{U'\U0001D400'}, {0, 'x'}}, {1, 2}},
    {"WideCharactersTakeTwoCells", "\xe4\xb8\xad\xf0\x9f\x98\x80z",
     {{U'\u4E2D'}, {tail}, {U'\U0001F600'}, {tail}, {0, 'z'}}, {2, 4, 5}},
    {"CombiningMarkJoinsTheCharacterBefore", "e\xcc\x81x", {{U'e', 0, U'\u0301'}, {0, 'x'}}, {1, 2}},
    {"MarkWithNothingBeforeStandsOnABlank", "\xcc\x81", {{U' ', 0, U'\u0301'}}, {1}},
    {"InvalidBytesShowAsTheirGlyphsAndTheBlankOneAsAStandIn", "a\xff\xc3" "b\xe2\x82",
     {{0, 'a'}, stand_in(U'\u2423'), stray_byte(0xC3), {0, 'b'}, stray_byte(0xE2), stray_byte(0x82)},
     {1, 2, 3, 4, 5, 6}},
    {"ControlBytesShowTheirGlyphs", "\x01\x1a\x7f\x0c\x1b" "a",
     {stray_byte(0x01), stray_byte(0x1A), stray_byte(0x7F), stray_byte(0x0C), stray_byte(0x1B), {0, 'a'}},
     {1, 2, 3, 4, 5, 6}},
    {"CodesThatAreNotDrawnShowOneReplacementEach", "\xc2\x85x\xe2\x80\x8b\xe2\x80\xae\xee\x80\x80y",
     {stand_in(U'\uFFFD'), {0, 'x'}, stand_in(U'\uFFFD'), stand_in(U'\uFFFD'), stand_in(U'\uFFFD'), {0, 'y'}},
     {1, 2, 3, 4, 5, 6}},
    {"ASpaceBeforeACharacterBeyondAscii", "a \xc3\xa9", {{0, 'a'}, {0, ' '}, {U'\u00E9'}}, {1, 2, 3}},
    {"TabsBetweenCharactersKeepTheTabRule", "\xc3\xa9\t\xe4\xb8\xad\tx",
     {{U'\u00E9'}, {0, ' '}, {0, ' '}, {U'\u4E2D'}, {tail}, {0, ' '}, {0, ' '}, {0, 'x'}}, {1, 3, 5, 7, 8}},
};

class Utf8Line : public ::testing::TestWithParam<line_case> {};

TEST_P(Utf8Line, DrawsWholeCharactersAndTheCursorStepsOverThem) {
    const line_case& c = GetParam();
    editor_harness h;
    start_utf8(h, {c.line});
    for (std::size_t col = 0; col < c.cells.size(); ++col) {
        SCOPED_TRACE(col);
        const cell got = h.at(0, static_cast<int>(col));
        const shown& want = c.cells[col];
        EXPECT_EQ(got.text, want.code);
        EXPECT_EQ(got.mark, want.mark);
        // For a cell with a character code the glyph byte is left unchecked, as the code says what
        // is drawn.
        if (want.code == 0) {
            EXPECT_EQ(got.ch, want.byte);
        }
        // The low four bits are the foreground colour: 0x0C is light red for stray cells, 0x0F
        // white for text.
        EXPECT_EQ(got.attr & 0x0F, want.stray ? 0x0C : 0x0F) << "what is not text stands out";
    }
    // The cell after the last expected one must be blank, or a line drawn with too many cells
    // would pass.
    EXPECT_EQ(h.at(0, static_cast<int>(c.cells.size())).ch, ' ');
    for (int col : c.cursor_cols) {
        h.keys({key::right});
        EXPECT_EQ(cursor_spot(h).col, col);
        // The status line counts columns from 1, the cursor from 0.
        EXPECT_EQ(read_status(h).column, col + 1);
    }
    // The cursor already stands at the last entry, so the way back starts one before it: after 2,
    // 4, 5 the Lefts must give 4, then 2. The list needs at least one entry for rbegin() + 1 to be
    // valid.
    for (auto it = c.cursor_cols.rbegin() + 1; it != c.cursor_cols.rend(); ++it) {
        h.keys({key::left});
        EXPECT_EQ(cursor_spot(h).col, *it) << "Left comes back the same way";
    }
}

// GoogleTest takes letters, digits and underscores in these names and wants each one once, so a
// new case needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Table, Utf8Line, ::testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two bytes of the accented letter take a cell each, at columns 3 and 4, and text stays 0
// because no character was decoded.
TEST(Utf8Text, ACodePageBufferShowsTheSameBytesAsGlyphs) {
    editor_harness h;
    h.ed.utf8_text = false;
    start_with(h, {"caf\xc3\xa9"});
    EXPECT_EQ(h.at(0, 3).ch, 0xC3);
    EXPECT_EQ(h.at(0, 3).text, 0u);
    EXPECT_EQ(h.at(0, 4).ch, 0xA9);
}

struct deletion_case {
    const char* name;
    std::string line;
    // Counts characters, so 2 in "a\xc3\xa9z" puts the cursor before the z, at byte 3.
    int rights;  // from the line's start
    std::vector<int> keys;
    std::string left;
};

void PrintTo(const deletion_case& c, std::ostream* out) { *out << c.name; }

// The mark case passes x and then e with its mark, so one Backspace takes three bytes. Alt-W
// starts on the a inside the accented word and still takes the word from its first letter, along
// with the space after it: "le mot" has one space left. Alt-E and Ctrl-E split the same three
// characters from either side of the cursor.
const deletion_case deletions[] = {
    {"BackspaceTakesTheWholeCharacterBefore", "a\xc3\xa9z", 2, {key::backspace}, "az"},
    {"BackspaceTakesAMarkWithItsBase", "xe\xcc\x81", 2, {key::backspace}, "x"},
    {"DelTakesAWideCharacter", "a\xe4\xb8\xadz", 1, {key::del}, "az"},
    {"DelTakesAStrayByteAlone", "\xff\xc3\xa9", 0, {key::del}, "\xc3\xa9"},
    {"AltWTakesAWordOfAccentedLetters", "le na\xc3\xafve mot", 4, {key::alt_w}, "le mot"},
    {"AltETakesTheRest", "\xc3\xa9t\xc3\xa9", 1, {key::alt_e}, "\xc3\xa9"},
    {"CtrlETakesTheStart", "\xc3\xa9t\xc3\xa9", 2, {key::ctrl_e}, "\xc3\xa9"},
};

class Utf8Deletion : public ::testing::TestWithParam<deletion_case> {};

TEST_P(Utf8Deletion, RemovesWholeCharacters) {
    const deletion_case& c = GetParam();
    editor_harness h;
    start_utf8(h, {c.line});
    press(h, key::right, c.rights);
    for (int k : c.keys) h.keys({k});
    // Compared as bytes, so half a character left behind would fail even where the screen looks
    // right.
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{c.left}));
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Deletion, ::testing::ValuesIn(deletions),
                         [](const auto& info) { return std::string(info.param.name); });

// Columns and bytes part here: the second word starts at column 6 but at byte 7, because the
// accented letter before it takes two bytes.
TEST(Utf8Text, WordMovesAndUpDownLandOnWholeCharacters) {
    editor_harness h;
    start_utf8(h, {"na\xc3\xafve caf\xc3\xa9 x", "\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad"});
    h.keys({key::ctrl_right});
    EXPECT_EQ(cursor_spot(h).col, 6) << "an accented word is one word";
    h.keys({key::ctrl_right});
    EXPECT_EQ(cursor_spot(h).col, 11);
    h.keys({key::ctrl_left});
    EXPECT_EQ(cursor_spot(h).col, 6);
    press(h, key::left, 3);  // after the first wide character's column
    // Three Lefts from column 6 give column 3, the right half of the second wide character, which
    // covers columns 2 and 3. Down must therefore pick a character's edge rather than keep the
    // column exactly.
    h.keys({key::down});
    // Each character of this line has three bytes, so the places between characters are 0, 3, 6
    // and 9.
    EXPECT_EQ(h.ed.view().cur_index.value() % 3, 0) << "never inside a character";
}

TEST(Utf8Text, TypedCharactersAreStoredAsTheirUtf8Bytes) {
    // The 5 is in a literal of its own because \xac5 would be read as one hex escape.
    const std::string text = "caf\xc3\xa9 \xe2\x80\x93 na\xc3\xafve \xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x82\xac" "5 \xe4\xb8\xad";
    editor_harness h;
    start_utf8(h, {""});
    h.type(text);
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{text}));
    // There are 26 characters, 25 of one column and one of two, which makes 27; the status line
    // adds 1 as it counts from 1.
    EXPECT_EQ(read_status(h).column, 27 + 1) << "the wide character counts two columns";
    // Ins turns to overwriting and Home goes back to the first character.
    h.keys({key::ins, key::home});
    h.type("\xe2\x82\xac");
    // Three bytes take the place of the one-byte c, so the first five bytes are the new character
    // and "af".
    EXPECT_EQ(buffer_lines(h.ed)[0].substr(0, 5), "\xe2\x82\xac" "af") << "overwriting replaces a whole character";
}

TEST(Utf8Text, PastedTextGoesInAsItsUtf8Bytes) {
    editor_harness h;
    start_utf8(h, {""});
    // ESC[200~ and ESC[201~ are the terminal's marks around pasted text. They must not reach the
    // buffer, CR LF must make a single break, and the second line must have its own tab and no
    // more.
    h.pc.push_terminal_bytes("\x1b[200~\tcaf\xc3\xa9 \xe2\x82\xac\r\n\t\xe4\xb8\xad\x1b[201~");
    h.run();
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{"\tcaf\xc3\xa9 \xe2\x82\xac", "\t\xe4\xb8\xad"}));
}

TEST(Utf8Text, ACodePageBufferTakesTypedCharactersAsCodePageBytes) {
    editor_harness h;
    h.ed.utf8_text = false;
    start_with(h, {""});
    h.type("caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(buffer_lines(h.ed), (std::vector<std::string>{"caf\x82 "})) << "no glyph for the euro";
}

// A line of 12 bytes has a room of 16, with two bytes to spare: with the
// budget spent, a three-byte character goes in whole or not at all.
TEST(Utf8Text, ACharacterThatDoesNotFitWholeIsRefusedWithTheMessage) {
    editor_harness h;
    start_utf8(h, {std::string(12, 'x')});
    h.keys({key::end});
    // Takes all that is left of the budget, so the line cannot get a larger room.
    h.ed.budget.take(h.ed.budget.free_bytes());
    h.type("\xe2\x82\xac");
    EXPECT_EQ(buffer_lines(h.ed)[0], std::string(12, 'x'));
    EXPECT_EQ(h.message(), " Sorry...Not Enough MEMORY To Do That");
    // Works because the refusal left no part of the first character behind: 12 bytes and these 2
    // make 14.
    h.type("\xc3\xa9");
    EXPECT_EQ(buffer_lines(h.ed)[0], std::string(12, 'x') + "\xc3\xa9") << "two bytes still fit";
}

TEST(Utf8Text, ALineHasNoLengthLimit) {
    editor_harness h;
    // Longer than 65,535 bytes, so a length or index kept in 16 bits would show.
    start_utf8(h, {std::string(70'000, 'x')});
    h.keys({key::end});
    h.type("\xe2\x82\xac");
    EXPECT_EQ(buffer_lines(h.ed)[0], std::string(70'000, 'x') + "\xe2\x82\xac");
    // The message row still has its usual text, so the typing was not refused.
    EXPECT_EQ(h.message(), " Press F1 for Help");
}

TEST(Utf8Text, SearchNeverStopsInsideACharacter) {
    editor_harness h;
    start_utf8(h, {"e\xcc\x81 \xc3\xa9 e"});
    h.keys({key::alt_s});
    h.type("e\r");
    // The first e is followed by the mark's bytes 1 and 2, so a plain byte search would match at
    // 0. With the space at 3, the accented letter at 4 and 5 and a space at 6, the lone e is at
    // byte 7, in column 4.
    EXPECT_EQ(h.ed.view().cur_index, text_index(7)) << "not the e under the combining mark";
    EXPECT_EQ(cursor_spot(h).col, 4);
}

TEST(Utf8Text, SearchTypedInThePromptMatchesTheBuffersBytes) {
    editor_harness h;
    start_utf8(h, {"plain", "un caf\xc3\xa9 noir"});
    h.keys({key::alt_s});
    h.type("caf\xc3\xa9\r");
    EXPECT_EQ(read_status(h).line_no, 2);
    // The match starts after the three bytes of "un ".
    EXPECT_EQ(h.ed.view().cur_index, text_index(3));
}

class Utf8Files : public file_test {};

TEST_F(Utf8Files, AUtf8FileComesBackUnchanged) {
    // Holds characters of two and three bytes and, at the end, two bytes that are not UTF-8, so
    // the save must bring back valid and invalid text alike.
    const std::string bytes =
        "// caf\xc3\xa9 \xe2\x94\x80\xe2\x94\x80 \xe4\xb8\xad\xe6\x96\x87\n\tchar* s = \"na\xc3\xafve\"; \xff\xfe\n";
    write("a.c", bytes);
    editor_harness h;
    h.ed.utf8_text = true;
    h.start({path("a.c")});
    h.keys({key::down, key::end});
    h.type(" \xe2\x82\xac");
    // Two Backspaces undo the two characters typed. If one took a single byte, part of the euro
    // would stay and the files would differ.
    h.keys({key::backspace, key::backspace, key::alt_f2});
    EXPECT_EQ(read("a.c"), bytes);
}

constexpr const char* not_utf8_message = " File Loaded - NOT Valid UTF-8: Its Bytes Are Kept As They Are";

TEST_F(Utf8Files, AFileThatIsNotUtf8SaysSoOnceAndSavesItsBytesAsTheyWere) {
    write("latin1.txt", "caf\xe9\nna\xefve \xff\n");
    editor_harness h;
    // utf8_text stays as the harness sets it up; the message depends on UTF-8 being on, since a
    // code-page load of such bytes just says OK.
    h.start({path("latin1.txt")});
    EXPECT_EQ(h.message(), not_utf8_message);
    h.keys({key::down, key::end});
    // The first keys after the load bring back the usual message.
    EXPECT_EQ(h.message(), " Press F1 for Help") << "said once";
    h.type(" ok");
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " File Saved - OK") << "no question: nothing was changed but the edit";
    EXPECT_EQ(read("latin1.txt"), "caf\xe9\nna\xefve \xff ok\n");
}

TEST_F(Utf8Files, TheLoadSaysWhetherUtf8TextIsValid) {
    struct load_case {
        std::string bytes;
        bool utf8;
        const char* message;
    };
    // A sequence cut by the end of the file is not valid. A Ctrl-Z as the last byte passes without
    // remark, but does not hide the bad byte before it; with text after it, the message is that
    // loading changed the file.
    const load_case cases[] = {
        {"caf\xc3\xa9 \xe2\x82\xac\n", true, " File Loaded - OK"},
        {"caf\xe9\n", false, " File Loaded - OK"},
        {"ok\ncut \xe2\x82", true, not_utf8_message},
        {"ok\n\xff\x1a", true, not_utf8_message},
        {"ok\n\x1a", true, " File Loaded - OK"},
        // A NUL is kept as it is: what is said is the byte that is not UTF-8.
        {std::string("caf\xe9\nnul \0 here\n", 15), true, not_utf8_message},
        {"ok\x1amore\n", false, " Loading Changed This File: Lines Split or Bytes Dropped"},
    };
    int n = 0;
    for (const load_case& c : cases) {
        // Each case has a file of its own, numbered by its place in the table.
        const std::string name = "f" + std::to_string(n++) + ".txt";
        write(name, c.bytes);
        editor_harness h;
        h.ed.utf8_text = c.utf8;
        h.start({path(name)});
        EXPECT_EQ(h.message(), c.message) << c.bytes;
    }
    editor_harness h;
    // f0.txt is the first case, which loads with OK, and f2.txt the third, cut inside a character.
    // The message can thus come from the insertion alone, and the names must be kept in step if
    // cases are moved.
    h.start({path("f0.txt")});
    h.keys({key::shift_f3});
    h.type(path("f2.txt") + "\r");
    EXPECT_EQ(h.message(), not_utf8_message) << "inserting a file says it too";
}

TEST_F(Utf8Files, NewBuffersTakeTheLineEndsOfTheSetting) {
    editor_harness h;
    h.ed.new_lines_lf = true;
    h.start({path("run.sh")});
    h.type("#!/bin/sh\recho hello");
    h.keys({key::alt_f2});
    // The Enter typed is written as LF, and the last line gets one too though none was typed after
    // it.
    EXPECT_EQ(read("run.sh"), "#!/bin/sh\necho hello\n");
    write("dos.txt", "a\r\nb\r\n");
    editor_harness loaded;
    loaded.ed.new_lines_lf = true;
    loaded.start({path("dos.txt")});
    loaded.type("x");
    loaded.keys({key::alt_f2});
    EXPECT_EQ(read("dos.txt"), "xa\r\nb\r\n") << "a loaded file keeps its own line ends";
}

TEST(TextSettings, AreReadFromTheEnvironmentAndBadValuesAreNamed) {
    struct setting_case {
        const char *charset, *newline;
        bool utf8, lf;
        // Empty when both settings were accepted.
        std::string complaint;
    };
    // An empty value counts as unset and brings no complaint. A bad one is named and the default
    // stays: code page 437, as no locale is given here, and LF.
    const setting_case cases[] = {
        {"utf-8", "lf", true, true, ""},
        {"UTF8", "CRLF", true, false, ""},
        {"CP437", "", false, true, ""},
        {"latin1", "LF", false, true, "MIVO_CHARSET must be CP437 or UTF-8"},
        {"", "cr", false, true, "MIVO_NEWLINE must be CRLF or LF"},
    };
    for (const setting_case& c : cases) {
        // The lambda captures nothing, so it cannot see the loop's c; a static pointer is within
        // its reach and is set anew for each case.
        static const setting_case* current;
        current = &c;
        editor_harness h;
        const std::string complaint = apply_text_settings(h.ed, [](const char* name) -> const char* {
            const std::string_view n = name;
            // Any other name gives null, so the locale variables count as unset whatever the
            // machine running the test has.
            return n == "MIVO_CHARSET" ? current->charset : n == "MIVO_NEWLINE" ? current->newline : nullptr;
        });
        EXPECT_EQ(h.ed.utf8_text, c.utf8) << c.charset;
        EXPECT_EQ(h.ed.new_lines_lf, c.lf) << c.newline;
        EXPECT_EQ(complaint, c.complaint);
    }
}

// Without MIVO_CHARSET the locale decides, as the C library reads it: LC_ALL
// over LC_CTYPE over LANG, an empty one as if unset.
TEST(TextSettings, TheLocaleChoosesTheCharacterSet) {
    struct locale_case {
        const char *lc_all, *lc_ctype, *lang, *charset;
        bool utf8;
        // Null where the description is not checked.
        const char* said;
    };
    // The part after the dot decides, whatever its case or hyphen, and @euro after it does no
    // harm; a bare UTF-8 counts too. LC_ALL=C wins over two UTF-8 values below it, while
    // MIVO_CHARSET wins over LC_ALL in both directions, as the last two cases show.
    const locale_case cases[] = {
        {nullptr, nullptr, "C.UTF-8", nullptr, true, "UTF-8 (LANG=C.UTF-8), new files' lines end in LF"},
        {nullptr, nullptr, "en_US.utf8", nullptr, true, nullptr},
        {nullptr, nullptr, "de_DE.UTF-8@euro", nullptr, true, nullptr},
        {nullptr, "UTF-8", "C", nullptr, true, "UTF-8 (LC_CTYPE=UTF-8), new files' lines end in LF"},
        {nullptr, nullptr, "C", nullptr, false, "code page 437 (LANG=C), new files' lines end in LF"},
        {nullptr, nullptr, "POSIX", nullptr, false, nullptr},
        {nullptr, nullptr, "en_US.ISO-8859-1", nullptr, false, nullptr},
        {nullptr, nullptr, "en_US", nullptr, false, nullptr},
        {"C", "C.UTF-8", "C.UTF-8", nullptr, false, nullptr},
        {"", "", "C.UTF-8", nullptr, true, nullptr},
        {nullptr, nullptr, nullptr, nullptr, false, "code page 437 (no locale is set), new files' lines end in LF"},
        {nullptr, nullptr, "C.UTF-8", "CP437", false, "code page 437 (MIVO_CHARSET), new files' lines end in LF"},
        {"C", nullptr, nullptr, "utf-8", true, nullptr},
    };
    for (const locale_case& c : cases) {
        static const locale_case* current;
        current = &c;
        const text_settings s = read_text_settings([](const char* name) -> const char* {
            const std::string_view n = name;
            if (n == "LC_ALL") return current->lc_all;
            if (n == "LC_CTYPE") return current->lc_ctype;
            if (n == "LANG") return current->lang;
            return n == "MIVO_CHARSET" ? current->charset : nullptr;
        });
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-") +
                     " " + (c.lang ? c.lang : "-"));
        EXPECT_EQ(s.utf8_text, c.utf8);
        // MIVO_NEWLINE gets null from the lambda in each case, so this is the default.
        EXPECT_TRUE(s.new_lines_lf) << "new files follow the platform";
        EXPECT_EQ(s.complaint, "");
        if (c.said) {
            EXPECT_EQ(describe_text_settings(s), c.said);
        }
    }
}

// Bytes that become one character once a byte comes before them: a byte put
// in with Alt-V leaves the cursor past the character it ends up in, and a
// window whose cursor the edit left inside a character puts it at that
// character's start when it becomes current again. (Found by the key streams.)
TEST(Utf8Text, ABytePutInThatMakesACharacterLeavesNoCursorInsideOne) {
    editor_harness h;
    start_utf8(h, {"one", "two", "three", "four", "five", "x\x96\x91y"});  // two stray bytes
    // Both windows must show the last line, since the edit in one has to disturb the cursor of the
    // other.
    h.keys({key::ctrl_end, key::alt_o});  // a lower window on the same line
    ASSERT_TRUE(h.ed.split_mode);
    h.keys({key::right, key::right});  // between the stray bytes
    // The upper cursor goes to byte 1, after the x. There 0xE2 joins 0x96 and 0x91 into one
    // character over bytes 1 to 3, so the cursor belongs at 4, before the y, in column 3.
    h.keys({key::alt_j, key::ctrl_end, key::right, key::alt_v, 0xE2});  // the upper window
    EXPECT_EQ(buffer_lines(h.ed).back(), "x\xE2\x96\x91y");
    EXPECT_EQ(h.ed.view().cur_index, text_index(4)) << "past the box character just made";
    EXPECT_EQ(read_status(h).column, 3);
    h.keys({key::alt_j});
    // The lower cursor stood at byte 2. Whether or not the inserted byte moved it on, it would be
    // inside the new character, so it goes back to byte 1.
    EXPECT_EQ(h.ed.view().cur_index, text_index(1)) << "the other window's cursor was inside it";
    EXPECT_EQ(read_status(h).column, 2);
    h.type("z");
    // Typing shows that the corrected place is the one used: the z goes in before the character
    // and does not cut it.
    EXPECT_EQ(buffer_lines(h.ed).back(), "xz\xE2\x96\x91y");
    EXPECT_EQ(read_status(h).column, 3);
}

}  // namespace
}  // namespace mivo::testing
