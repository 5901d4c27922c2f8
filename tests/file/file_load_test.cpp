// Loading files: the text-mode reading rules, the line-end style a file
// brings, and every kind of bad input named on the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/keyboard.h"
#include "editor/buffer_windows.h"
#include "support/file_fixture.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"
#include "file/load.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;

struct reading_case {
    const char* name;
    std::string bytes;
    lines want;
    bool lf_only;
    bool lossy;  // the text says less than the bytes did
};

void PrintTo(const reading_case& c, std::ostream* out) { *out << c.name; }

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

const reading_case reading_cases[] = {
    {"BareLineFeeds", "one\ntwo\n", {"one", "two"}, true, false},
    {"CarriageReturnLineFeeds", "one\r\ntwo\r\n", {"one", "two"}, false, false},
    {"NoFinalNewline", "one\ntwo", {"one", "two"}, true, false},
    {"FinalCtrlZ", "one\r\ntwo\r\n\x1a", {"one", "two"}, false, false},
    {"OnePieceWithoutNewline", repeat('w', 511), {repeat('w', 511)}, true, false},
    {"LoneCarriageReturnsDropped", "a\rb\r\nc\r", {"ab", "c"}, false, true},
    {"CarriageReturnRunBeforeLineFeed", "a\r\r\nb\n", {"a", "b"}, false, true},
    {"LoneCarriageReturnIsNoLineEnd", "a\rb\nc\n", {"ab", "c"}, true, true},
    {"CtrlZEndsTheData", "one\ntw\x1ao\nthree\n", {"one", "tw"}, true, true},
    {"CtrlZThenANewline", "one\n\x1a\n", {"one"}, true, true},
    {"ThousandCharactersAreTwoPieces", repeat('x', 1000) + "\n", {repeat('x', 511), repeat('x', 489)}, true, true},
    {"ExactlyOnePieceIsFollowedByAnEmptyLine", repeat('y', 511) + "\n", {repeat('y', 511), ""}, true, true},
    {"TwoPiecesExactly", repeat('z', 1022), {repeat('z', 511), repeat('z', 511)}, true, true},
    {"NulEndsItsPiece", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}, true, true},
    {"NulCutsOnlyItsOwnPiece", "ab" + std::string(1, '\0') + repeat('q', 600) + "\n",
     {"ab", repeat('q', 92)}, true, true},
    {"NulAtTheStart", std::string("\0\n", 2), {""}, true, true},
};

class ReadingRules : public file_test, public ::testing::WithParamInterface<reading_case> {};

TEST_P(ReadingRules, StoredLinesFollowTextMode) {
    const reading_case& c = GetParam();
    write("f.txt", c.bytes);
    editor_harness h;
    h.start({path("f.txt")});
    EXPECT_EQ(buffer_lines(h.ed), c.want);
    const edit_buffer& b = *h.ed.cur_buffer();
    EXPECT_EQ(b.line_count, static_cast<std::int32_t>(c.want.size()));
    EXPECT_EQ(b.lf_only, c.lf_only);
    EXPECT_FALSE(b.pristine);
    EXPECT_FALSE(b.modified);
    for (const text_line* line = b.first_line; line; line = line->next_line)
        EXPECT_EQ(line->capacity, capacity_for(std::strlen(line->text)));
    EXPECT_EQ(b.lossy, c.lossy);
    EXPECT_EQ(h.message(), c.lossy ? " Loading Changed This File: Lines Split or Bytes Dropped"
                                   : " File Loaded - OK");
}

INSTANTIATE_TEST_SUITE_P(Load, ReadingRules, ::testing::ValuesIn(reading_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rules applied one byte at a time, as the PC's text-mode stream did.
lines reference_pieces(const std::string& bytes, bool& saw_crlf) {
    lines out;
    std::string piece;
    saw_crlf = false;
    char previous = 0;
    auto finish = [&] {
        out.push_back(piece.substr(0, piece.find('\0')));
        piece.clear();
    };
    for (char c : bytes) {
        if (c == 26) break;
        const bool after_cr = previous == '\r';
        previous = c;
        if (c == '\r') continue;
        if (c == '\n') {
            saw_crlf = saw_crlf || after_cr;
            finish();
            continue;
        }
        piece += c;
        if (piece.size() == 511) finish();  // the newline, if next, is an empty piece
    }
    if (!piece.empty()) finish();
    return out;
}

TEST_F(file_test, LargeFilesReadAcrossBlocksMatchTheByteByByteRules) {
    std::mt19937 random(7);
    for (int round = 0; round < 3; ++round) {
        std::string bytes;
        while (bytes.size() < 700'000) {  // several read blocks
            const int length = std::uniform_int_distribution<int>(0, 1100)(random);
            for (int i = 0; i < length; ++i) {
                const int pick = std::uniform_int_distribution<int>(0, 99)(random);
                bytes += pick < 2 ? '\r' : pick < 3 && round == 2 ? '\0' : static_cast<char>('a' + pick % 26);
            }
            bytes += round == 0 ? "\n" : "\r\n";
        }
        bool saw_crlf = false;
        const lines want = reference_pieces(bytes, saw_crlf);
        write("big.txt", bytes);
        editor_harness h;
        h.start({path("big.txt")});
        const lines got = buffer_lines(h.ed);
        ASSERT_EQ(got.size(), want.size()) << "round " << round;
        for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "line " << i;
        EXPECT_EQ(h.ed.cur_buffer()->lf_only, !saw_crlf);
    }
}

TEST_F(file_test, CarriageReturnLineFeedSplitByABlockBoundaryCounts) {
    // 256 KiB blocks: put a CR as the last byte of the first block.
    std::string bytes(256 * 1024 - 1, 'a');
    for (std::size_t i = 100; i < bytes.size(); i += 101) bytes[i] = '\n';
    bytes += "\r\nlast\n";
    write("edge.txt", bytes);
    editor_harness h;
    h.start({path("edge.txt")});
    EXPECT_FALSE(h.ed.cur_buffer()->lf_only);
    EXPECT_EQ(buffer_lines(h.ed).back(), "last");
}

TEST_F(file_test, EmptyFileKeepsTheEmptyLineAndIsWrittenWithBareLineFeed) {
    for (const char* bytes : {"", "\x1a", "\x1a" "after"}) {
        write("empty.txt", bytes);
        editor_harness h;
        h.start({path("empty.txt")});
        EXPECT_EQ(buffer_lines(h.ed), lines{""});
        EXPECT_TRUE(h.ed.cur_buffer()->pristine) << "still only its initial line";
        EXPECT_TRUE(h.ed.cur_buffer()->lf_only);
        EXPECT_EQ(h.message(), std::strlen(bytes) > 1
                                   ? " Loading Changed This File: Lines Split or Bytes Dropped"
                                   : " File Loaded - OK");
    }
}

struct bad_input {
    const char* kind;
    const char* message;
};

void PrintTo(const bad_input& c, std::ostream* out) { *out << c.kind; }

class BadInput : public file_test, public ::testing::WithParamInterface<bad_input> {
protected:
    std::string make(const std::string& kind) {
        if (kind == "missing") return path("no-such-file");
        if (kind == "directory") {
            mkdir(path("sub").c_str(), 0755);
            return path("sub");
        }
        if (kind == "fifo") {
            mkfifo(path("pipe").c_str(), 0644);  // no writer: opening it would wait
            return path("pipe");
        }
        if (kind == "terminal") return "/dev/tty";  // reading would wait for a key
        if (kind == "long name") return path(std::string(300, 'n'));
        if (kind == "odd name") return path("new\nline\x1b]0;title\a");
        return "";
    }
};

TEST_P(BadInput, SaysWhatItFoundAndTheEditorGoesOn) {
    const std::string name = make(GetParam().kind);
    editor_harness h;
    h.start({name, path("next.txt")});
    EXPECT_FALSE(h.finished());
    const edit_buffer& first = *h.ed.store.buffer_list;
    EXPECT_EQ(first.file_name, name);
    EXPECT_EQ(first.line_count, 1);
    EXPECT_TRUE(first.pristine);
    h.keys({key::f9});  // nothing to show: the editor keeps going
    show_buffer(h.ed.current_window(), *h.ed.store.buffer_list);
    h.ed.io_msg = msg::help_hint;
    edit_buffer& b = *h.ed.cur_buffer();
    EXPECT_EQ(load_file(h.ed.files, b, name, b.first_line, true).taken, 0);
    EXPECT_STREQ(message_text(h.ed.io_msg), GetParam().message);
    h.keys({key::alt_x});
    EXPECT_TRUE(h.finished());
}

INSTANTIATE_TEST_SUITE_P(
    Load, BadInput,
    ::testing::Values(bad_input{"missing", " File Not Found "},
                      bad_input{"directory", " File Could NOT Be Read - Nothing Loaded"},
                      bad_input{"fifo", " File Could NOT Be Read - Nothing Loaded"},
                      bad_input{"long name", " File Not Found "},
                      bad_input{"odd name", " File Not Found "}),
    [](const auto& info) {
        std::string name = info.param.kind;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

// /dev/zero never ends: the budget ends it. Random bytes hold a Ctrl-Z
// within a few hundred bytes, which ends the data as in any file.
// What is not a regular file may never end (/dev/zero, an endless pipe): it
// is read up to 64 MB, however much memory the budget would give, and the
// load says so; saving the buffer asks first.
TEST_F(file_test, WhatIsNotARegularFileStopsAt64MB) {
    constexpr std::int32_t pieces = (64 << 20) / 511 + 1;  // /dev/zero: all NULs, lines of nothing
    editor_harness zero(pc_rows, 3, 256ull << 20);
    zero.start({"/dev/zero"});
    EXPECT_EQ(zero.message(), " Not a Regular File - Loading Stopped After 64 MB");
    EXPECT_EQ(zero.ed.cur_buffer()->line_count, pieces);
    EXPECT_TRUE(zero.ed.cur_buffer()->truncated);
    // A pipe whose writer never stops, as `yes | mivo -` would give.
    const auto old_sigpipe = std::signal(SIGPIPE, SIG_IGN);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    std::thread writer([out = pipe_fds[1]] {
        const std::string line = std::string(1000, 'y') + "\n";
        while (::write(out, line.data(), line.size()) > 0) {}
        close(out);
    });
    editor_harness piped(pc_rows, 3, 1ull << 30);
    piped.start({});
    const load_result put = load_stream(piped.ed.files, *piped.ed.cur_buffer(), pipe_fds[0]);
    close(pipe_fds[0]);
    writer.join();
    std::signal(SIGPIPE, old_sigpipe);
    EXPECT_EQ(put.taken, 1);
    EXPECT_EQ(piped.ed.io_msg, msg::stream_stopped);
    EXPECT_NEAR(piped.ed.cur_buffer()->line_count, 2 * (64 << 20) / 1001, 4);
}

std::string counted_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// A load that runs long stops at a key, which it takes: the buffer keeps the
// lines read so far, and saving it over its file asks first. Line by line,
// and on several threads.
TEST_F(file_test, ALongLoadStopsAtAKeyAndKeepsTheLinesReadSoFar) {
    const std::string text = counted_lines(3'000'000);  // 26 MB
    write("long.txt", text);
    for (const bool split : {false, true}) {
        editor_harness h;
        h.ed.load_patience_ms = 0;  // every load is a long one
        h.ed.file_split.from_bytes = split ? 1 << 20 : std::uint64_t{1} << 40;
        h.ed.file_split.threads = 4;
        h.pc.push_code('x');  // a key is waiting
        h.start({path("long.txt")});
        const edit_buffer& b = *h.ed.cur_buffer();
        EXPECT_EQ(h.message(), " Loading Stopped by a Key - File Truncated") << split;
        EXPECT_GE(b.line_count, 4096) << split;
        EXPECT_LT(b.line_count, 3'000'000) << split;
        EXPECT_EQ(std::string(b.last_line->text), "line " + std::to_string(b.line_count - 1) + "\n")
            << split << ": the lines are the file's first ones";
        EXPECT_EQ(h.trimmed(0), "line 0") << split << ": the key was taken, not typed";
        EXPECT_TRUE(b.truncated) << split;
        h.keys({key::alt_f2, key::esc});
        EXPECT_EQ(h.message(), " File NOT Saved") << split;
        EXPECT_EQ(read("long.txt").size(), text.size()) << split;
    }
}

TEST_F(file_test, EndlessDevicesStopAtTheBudgetOrTheirFirstCtrlZ) {
    editor_harness zero(pc_rows, 3, 256 * 1024);
    zero.start({"/dev/zero"});
    EXPECT_TRUE(zero.ed.cur_buffer()->truncated);
    EXPECT_GT(zero.ed.cur_buffer()->line_count, 10);
    EXPECT_EQ(zero.message(), " Not Enough MEMORY...File Truncated");
    editor_harness random(pc_rows, 3, 256 * 1024);
    random.start({"/dev/urandom"});
    EXPECT_FALSE(random.ed.cur_buffer()->truncated);
    EXPECT_EQ(random.message(), " Loading Changed This File: Lines Split or Bytes Dropped");
    for (editor_harness* h : {&zero, &random}) {
        h->keys({key::alt_x});
        EXPECT_TRUE(h->finished());
    }
}

TEST_F(file_test, UnreadableFileSaysSoAndSavingOverItAsksFirst) {
    // Write-only: it may be replaced, but its text cannot be read.
    write("secret.txt", "hidden\n", 0200);
    give_to_unprivileged("");
    give_to_unprivileged("secret.txt");
    const int failed = as_unprivileged([&] {
        editor_harness h;
        h.ed.new_lines_lf = false;
        h.start({path("secret.txt")});
        if (h.message() != " File Could NOT Be Read - Nothing Loaded") return 1;
        if (h.ed.cur_buffer()->line_count != 1 || !h.ed.cur_buffer()->pristine) return 2;
        h.type("mine");
        h.keys({key::alt_f2});
        if (h.message() != " File Was NOT Read - Replace It With This Buffer ? (Y/N)") return 3;
        h.keys({'n'});
        chmod(path("secret.txt").c_str(), 0600);
        if (read("secret.txt") != "hidden\n") return 4;
        chmod(path("secret.txt").c_str(), 0200);
        h.keys({key::alt_f2});
        h.keys({'y'});
        chmod(path("secret.txt").c_str(), 0600);
        if (read("secret.txt") != "mine\r\n") return 5;
        h.keys({key::alt_f2});  // the file now holds the buffer: no question
        if (h.message() != " File Saved - OK") return 6;
        return 0;
    });
    EXPECT_EQ(failed, 0);
}

TEST_F(file_test, StartUpShowsEachFilesMessageAndStartsOnTheFirst) {
    write("a.txt", "alpha\n");
    editor_harness h;
    h.ed.new_lines_lf = false;
    h.start({path("a.txt"), path("missing.txt")});
    EXPECT_EQ(h.ed.cur_buffer(), h.ed.store.buffer_list);
    EXPECT_EQ(h.trimmed(0), "alpha");
    ASSERT_NE(h.ed.store.buffer_list->next_buffer, nullptr);
    EXPECT_EQ(h.ed.store.buffer_list->next_buffer->file_name, path("missing.txt"));
    EXPECT_FALSE(h.ed.store.buffer_list->next_buffer->lf_only) << "a new file gets CR LF";
}

TEST_F(file_test, BinaryFileLoadsInPiecesWithoutItsNuls) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7 % 256);
    write("blob.bin", bytes);
    editor_harness h;
    h.start({path("blob.bin")});
    bool unused;
    EXPECT_EQ(buffer_lines(h.ed), reference_pieces(bytes, unused));
    for (const text_line* line = h.ed.cur_buffer()->first_line; line; line = line->next_line)
        EXPECT_LE(std::strlen(line->text), 512u);
}

std::string numbered_lines(int count);

TEST_F(file_test, TenMegabytesOnOneLineLoadInPiecesAndSaySo) {
    write("one-line.js", repeat('x', 10u << 20));
    editor_harness h;
    h.start({path("one-line.js")});
    EXPECT_EQ(h.ed.cur_buffer()->line_count, (10 << 20) / 511 + 1);
    EXPECT_EQ(h.message(), " Loading Changed This File: Lines Split or Bytes Dropped");
}

// Large files are read in parts side by side: a NUL deep inside one part
// still makes the load say so; a clean file does not.
TEST_F(file_test, ALargeFileReadInPartsSaysWhenItsLoadChangedIt) {
    std::string bytes;
    while (bytes.size() < (12u << 20)) bytes += "a line of a large file, with CR LF\r\n";
    write("clean.txt", bytes);
    bytes[bytes.size() / 2 + 3] = '\0';
    write("nul.txt", bytes);
    for (const char* name : {"clean.txt", "nul.txt"}) {
        editor_harness h(pc_rows, 3, 1ull << 30);
        h.start({path(name)});
        EXPECT_EQ(h.message(), std::string(name) == "clean.txt"
                                   ? " File Loaded - OK"
                                   : " Loading Changed This File: Lines Split or Bytes Dropped")
            << name;
    }
}

TEST_F(file_test, FiveMillionEmptyLinesAllLoad) {
    write("empty-lines.txt", repeat('\n', 5'000'000));
    editor_harness h(pc_rows, 3, 2ull << 30);
    h.start({path("empty-lines.txt")});
    EXPECT_EQ(h.ed.cur_buffer()->line_count, 5'000'000);
    EXPECT_EQ(h.message(), " File Loaded - OK");
    h.keys({key::ctrl_end});
    EXPECT_EQ(h.ed.view().cur_line_no, 5'000'000);
}

// Another program writing the file while it is read: whatever part is read,
// the buffer keeps its rules (the harness checks) and the editor goes on.
TEST_F(file_test, AFileThatGrowsOrShrinksWhileReadLoadsWhatWasThere) {
    const std::string bytes = numbered_lines(400'000);
    for (bool grow : {true, false}) {
        write("moving.txt", bytes);
        std::atomic<bool> loading{true};
        std::thread other([&] {
            while (loading) {
                if (grow) {
                    std::ofstream(path("moving.txt"), std::ios::app) << "appended line\n";
                } else {
                    truncate(path("moving.txt").c_str(), static_cast<off_t>(bytes.size() / 3));
                    std::ofstream(path("moving.txt"), std::ios::app) << "refilled\n";
                }
            }
        });
        editor_harness h;
        h.start({path("moving.txt")});
        loading = false;
        other.join();
        EXPECT_GT(h.ed.cur_buffer()->line_count, 0);
        EXPECT_FALSE(h.finished());
        h.keys({key::ctrl_end, key::ctrl_home});
    }
}

// Memory for start-up and a few dozen lines: the rest of the file does not fit.
constexpr std::uint64_t small_memory = 24 * 1024;

std::string numbered_lines(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) bytes += "line " + std::to_string(i) + " of the file that is too big\n";
    return bytes;
}

TEST_F(file_test, FileLargerThanMemoryIsTruncatedWithMessageSix) {
    const std::string bytes = numbered_lines(5000);
    write("huge.txt", bytes);
    editor_harness h(pc_rows, 3, small_memory);
    h.start({path("huge.txt")});
    const edit_buffer& b = *h.ed.cur_buffer();
    EXPECT_TRUE(b.truncated);
    EXPECT_GT(b.line_count, 10);
    EXPECT_LT(b.line_count, 5000);
    EXPECT_EQ(buffer_lines(h.ed).back(), "line " + std::to_string(b.line_count) + " of the file that is too big");
    EXPECT_EQ(h.message_row().substr(0, 35), " Not Enough MEMORY...File Truncated");
    EXPECT_FALSE(h.finished());
}

TEST_F(file_test, NoMemoryForTheFirstLineLeavesTheBufferAsItWas) {
    write("one.txt", repeat('w', 400) + "\n");
    editor_harness h(pc_rows, 3, small_memory);
    h.start({});
    // Leave less than a 400-character line needs, but the 512-byte line buffer.
    const std::uint64_t spare = h.ed.budget.free_bytes() - 600;
    ASSERT_TRUE(h.ed.budget.take(spare));
    edit_buffer& b = *h.ed.cur_buffer();
    EXPECT_EQ(load_file(h.ed.files, b, path("one.txt"), b.first_line, true).taken, 0);
    EXPECT_EQ(h.ed.io_msg, msg::no_memory);
    EXPECT_TRUE(b.pristine);
    EXPECT_EQ(b.line_count, 1);
    ASSERT_TRUE(h.ed.budget.take(h.ed.budget.free_bytes() - 100));
    EXPECT_EQ(load_file(h.ed.files, b, path("one.txt"), b.first_line, true).taken, 0)
        << "no line buffer";
    EXPECT_EQ(h.ed.io_msg, msg::no_memory);
}

}  // namespace
}  // namespace mivo::testing
