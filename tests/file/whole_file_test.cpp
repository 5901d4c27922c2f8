// Every file whole: what a load, Alt-F2 and an edit leave on disk, in UTF-8
// and in code page 437. A file comes back byte for byte with no question,
// the status row counting the file's own lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyboard.h"
#include "support/cursor_readout.h"
#include "support/editor_harness.h"
#include "support/file_fixture.h"

namespace mivo::testing {
namespace {

struct whole_file {
    const char* name;
    std::string bytes;
    long lines;  // as the file has them: a line feed each, and what follows the last
};

void PrintTo(const whole_file& c, std::ostream* out) { *out << c.name; }

// A line of `length` bytes of every kind but a line feed.
std::string long_line(std::size_t length) {
    std::string line;
    for (std::size_t i = 0; line.size() < length; ++i) line += i % 97 == 0 ? ',' : static_cast<char>('a' + i % 26);
    return line;
}

const whole_file whole_files[] = {
    {"MixedLineEnds", "one\ntwo\r\nthree\n\r\nfive\r\n", 5},
    {"NoLastLineEnd", "first\r\nlast without an end", 2},
    {"NulBytes", std::string("a\0b\n\0\n\0\0", 8), 3},
    {"BareCarriageReturns", "progress 10%\rprogress 50%\rdone\n\r\r\n\r", 3},
    {"LineOf65536Bytes", long_line(65'536) + "\nshort\n", 2},
    {"LineOf70000BytesWithoutAnEnd", long_line(70'000), 1},
};

class WholeFile : public file_test, public ::testing::WithParamInterface<std::tuple<whole_file, bool>> {};

TEST_P(WholeFile, ComesBackByteForByteWithNoQuestion) {
    const auto& [c, cp437] = GetParam();
    write("f.txt", c.bytes);
    editor_harness h;
    h.ed.utf8_text = !cp437;
    h.start({path("f.txt")});
    EXPECT_EQ(h.message(), " File Loaded - OK");
    EXPECT_EQ(read_status(h).line_count, c.lines);
    h.keys({key::alt_f2});
    EXPECT_EQ(h.message(), " File Saved - OK");
    EXPECT_EQ(read("f.txt"), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, WholeFile, ::testing::Combine(::testing::ValuesIn(whole_files), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "InCodePage437" : "InUtf8");
                         });

// Read on several threads, in parts that end after LF and after CR LF alike.
TEST_F(file_test, AFileReadOnSeveralThreadsComesBackByteForByte) {
    std::string bytes;
    long lines = 0;
    for (int i = 0; bytes.size() < 300'000; ++i, ++lines) {
        bytes += "line " + std::to_string(i) + (i % 7 == 0 ? std::string(1, '\0') : "") + (i % 5 == 0 ? "\r" : "");
        if (i % 1000 == 0) bytes += long_line(5000);
        bytes += i % 3 == 0 ? "\r\n" : "\n";
    }
    bytes += "the last line, without an end";
    ++lines;
    write("big.txt", bytes);
    for (const bool cp437 : {false, true}) {
        editor_harness h;
        h.ed.utf8_text = !cp437;
        h.ed.file_split = {1, 10'000, 4};
        h.start({path("big.txt")});
        EXPECT_EQ(h.message(), " File Loaded - OK") << cp437;
        EXPECT_EQ(read_status(h).line_count, lines) << cp437;
        h.keys({key::alt_f2});
        EXPECT_TRUE(read("big.txt") == bytes) << cp437;
    }
}

// Found by a search, typed into, saved: only the typed byte is new, and
// every other line keeps its bytes and its end.
TEST_F(file_test, AnEditInTheMiddleOfALongLineChangesOnlyThoseBytes) {
    const std::string left = long_line(500'000), right = long_line(500'001);
    const std::string bytes = "before\r\n" + left + "MIDDLE" + right + "\nafter";
    for (const bool cp437 : {false, true}) {
        write("long.txt", bytes);
        editor_harness h;
        h.ed.utf8_text = !cp437;
        h.start({path("long.txt")});
        h.keys({key::alt_s});
        h.type("MIDDLE\r");
        EXPECT_EQ(h.message(), " ******  Found ******") << cp437;
        h.type("#");
        h.keys({key::alt_f2});
        EXPECT_TRUE(read("long.txt") == "before\r\n" + left + "#MIDDLE" + right + "\nafter") << cp437;
    }
}

}  // namespace
}  // namespace mivo::testing
