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
#include "file/file_record.h"
#include "file/load.h"

namespace mivo::testing {
namespace {

using lines = std::vector<std::string>;

// Each line's end as a letter: L (LF), C (CR LF), N (none).
std::string ends_of(const edit_buffer& b) {
    std::string ends;
    for (std::int32_t no = 1; no <= b.line_count(); ++no)
        ends += b.end_of(no) == line_end::lf ? 'L' : b.end_of(no) == line_end::crlf ? 'C' : 'N';
    return ends;
}

// What the budget counts for lines of these lengths, as read from a file.
std::size_t loaded_cost(const lines& want) {
    std::size_t cost = 0;
    for (const std::string& line : want) cost += line_cost(loaded_capacity(line.size()));
    return cost;
}

struct reading_case {
    const char* name;
    bool cp437;
    std::string bytes;
    lines want;
    const char* ends;
    bool lossy;  // the text says less than the bytes did
};

void PrintTo(const reading_case& c, std::ostream* out) { *out << c.name; }

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

const reading_case reading_cases[] = {
    {"BareLineFeeds", false, "one\ntwo\n", {"one", "two"}, "LL", false},
    {"CarriageReturnLineFeeds", false, "one\r\ntwo\r\n", {"one", "two"}, "CC", false},
    {"MixedEnds", true, "one\ntwo\r\nthree\n", {"one", "two", "three"}, "LCL", false},
    {"NoFinalNewline", false, "one\ntwo", {"one", "two"}, "LN", false},
    {"FinalCtrlZ", true, "one\r\ntwo\r\n\x1a", {"one", "two"}, "CC", false},
    {"CtrlZIsTextInUtf8", false, "one\ntw\x1ao\n\x1a", {"one", "tw\x1ao", "\x1a"}, "LLN", false},
    {"ALongLineIsOneLine", false, repeat('w', 70'000) + "\n", {repeat('w', 70'000)}, "L", false},
    {"BareCarriageReturnsAreText", false, "a\rb\r\nc\r", {"a\rb", "c\r"}, "CN", false},
    {"CarriageReturnRunBeforeLineFeed", true, "a\r\r\nb\n", {"a\r", "b"}, "CL", false},
    {"NulIsText", false, std::string("ab\0cd\nef\n", 9), {std::string("ab\0cd", 5), "ef"}, "LL", false},
    {"NulAtTheStart", true, std::string("\0\n", 2), {std::string(1, '\0')}, "L", false},
    {"CtrlZEndsCodePageData", true, "one\ntw\x1ao\nthree\n", {"one", "tw"}, "LN", true},
    {"CtrlZThenANewline", true, "one\n\x1a\n", {"one"}, "L", true},
};

class ReadingRules : public file_test, public ::testing::WithParamInterface<reading_case> {};

TEST_P(ReadingRules, EveryByteIsKeptAndEachLineItsEnd) {
    const reading_case& c = GetParam();
    write("f.txt", c.bytes);
    editor_harness h;
    h.ed.utf8_text = !c.cp437;
    h.start({path("f.txt")});
    EXPECT_EQ(buffer_lines(h.ed), c.want);
    const edit_buffer& b = *h.ed.cur_buffer();
    EXPECT_EQ(ends_of(b), c.ends);
    EXPECT_FALSE(b.pristine());
    EXPECT_FALSE(b.modified());
    EXPECT_EQ(lines_cost(b.lines()), loaded_cost(c.want)) << "MEM counts each line as it always did";
    EXPECT_EQ(file_of(b).lossy, c.lossy);
    EXPECT_EQ(h.message(), c.lossy ? " Loading Changed This File: Lines Split or Bytes Dropped"
                                   : " File Loaded - OK");
}

INSTANTIATE_TEST_SUITE_P(Load, ReadingRules, ::testing::ValuesIn(reading_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rules applied one byte at a time: a LF ends a line (CR LF where a CR
// stands before it), everything else is text, the bytes after the last LF
// a line without an end; in code page 437 a Ctrl-Z ends the data.
void reference_lines(const std::string& bytes, bool cp437, lines& text, std::string& ends) {
    text.clear();
    ends.clear();
    std::string line;
    for (char c : bytes) {
        if (cp437 && c == 26) break;
        if (c != '\n') {
            line += c;
            continue;
        }
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.pop_back();
        text.push_back(line);
        ends += crlf ? 'C' : 'L';
        line.clear();
    }
    if (!line.empty() || text.empty()) {
        text.push_back(line);
        ends += 'N';
    }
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
            bytes += round == 0 || (round == 2 && length % 2) ? "\n" : "\r\n";
        }
        lines want;
        std::string want_ends;
        reference_lines(bytes, false, want, want_ends);
        write("big.txt", bytes);
        editor_harness h;
        h.start({path("big.txt")});
        const lines got = buffer_lines(h.ed);
        ASSERT_EQ(got.size(), want.size()) << "round " << round;
        for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "line " << i;
        EXPECT_EQ(ends_of(*h.ed.cur_buffer()), want_ends) << "round " << round;
    }
}

// A CR LF whose CR ends one read (a regular file is read 4 MiB at a time)
// or one block (a pipe's first block holds 1 MiB) is still one line end.
TEST_F(file_test, CarriageReturnLineFeedSplitByAReadBoundaryCounts) {
    for (const std::size_t boundary : {std::size_t{4} << 20, std::size_t{1} << 20}) {
        std::string bytes(boundary - 1, 'a');
        for (std::size_t i = 100; i < bytes.size(); i += 101) bytes[i] = '\n';
        bytes += "\r\nlast\n";
        editor_harness h;
        if (boundary == std::size_t{1} << 20) {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            std::thread writer([&] {
                for (std::size_t at = 0; at < bytes.size();)
                    at += static_cast<std::size_t>(::write(ends[1], bytes.data() + at, bytes.size() - at));
                close(ends[1]);
            });
            h.start({});
            load_stream(h.ed.files, *h.ed.cur_buffer(), ends[0]);
            writer.join();
            close(ends[0]);
        } else {
            write("edge.txt", bytes);
            h.start({path("edge.txt")});
        }
        const edit_buffer& b = *h.ed.cur_buffer();
        ASSERT_GE(b.line_count(), 2);
        EXPECT_EQ(b.line(b.line_count()), "last") << boundary;
        EXPECT_EQ(b.end_of(b.line_count() - 1), line_end::crlf) << boundary;
        EXPECT_EQ(b.line(b.line_count() - 1).back(), 'a') << boundary << ": the CR is no text";
    }
}

// An empty file is one empty line, and is written back empty. In code page
// 437 a Ctrl-Z first ends the data at once.
TEST_F(file_test, EmptyFileKeepsTheEmptyLineAndIsWrittenBackEmpty) {
    for (const char* bytes : {"", "\x1a", "\x1a" "after"}) {
        write("empty.txt", bytes);
        editor_harness h;
        h.ed.utf8_text = false;
        h.start({path("empty.txt")});
        EXPECT_EQ(buffer_lines(h.ed), lines{""});
        EXPECT_TRUE(h.ed.cur_buffer()->pristine()) << "still only its initial line";
        EXPECT_EQ(h.message(), std::strlen(bytes) > 1
                                   ? " Loading Changed This File: Lines Split or Bytes Dropped"
                                   : " File Loaded - OK");
        h.keys({key::alt_f2});
        if (std::strlen(bytes) > 1) h.keys({'y'});
        EXPECT_EQ(h.message(), " File Saved - OK");
        EXPECT_EQ(read("empty.txt"), "");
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
    EXPECT_EQ(file_of(first).name, name);
    EXPECT_EQ(first.line_count(), 1);
    EXPECT_TRUE(first.pristine());
    h.keys({key::f9});  // nothing to show: the editor keeps going
    show_buffer(h.ed.current_window(), *h.ed.store.buffer_list);
    h.ed.io_msg = msg::help_hint;
    edit_buffer& b = *h.ed.cur_buffer();
    EXPECT_EQ(load_file(h.ed.files, b, name, 1, true).taken, 0);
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

// What is not a regular file may never end (/dev/zero, an endless pipe): it
// is read up to 64 MB, however much memory the budget would give, and the
// load says so; saving the buffer asks first.
TEST_F(file_test, WhatIsNotARegularFileStopsAt64MB) {
    editor_harness zero(pc_rows, 3, 256ull << 20);
    zero.start({"/dev/zero"});
    EXPECT_EQ(zero.message(), " Not a Regular File - Loading Stopped After 64 MB");
    EXPECT_EQ(zero.ed.cur_buffer()->line_count(), 1) << "all NULs: one line";
    EXPECT_EQ(zero.ed.cur_buffer()->length(1), 64 << 20);
    EXPECT_TRUE(file_of(*zero.ed.cur_buffer()).truncated);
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
    EXPECT_NEAR(piped.ed.cur_buffer()->line_count(), (64 << 20) / 1001, 2);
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
        editor_harness h(pc_rows, 3, 1ull << 30);  // room for every line: the threads read it all
        h.ed.load_patience_ms = 0;  // every load is a long one
        h.ed.file_split.from_bytes = split ? 1 << 20 : std::uint64_t{1} << 40;
        h.ed.file_split.threads = 4;
        h.ed.file_split.part_bytes = 1 << 20;  // more parts than threads: some wait for the key
        h.pc.push_code('x');  // a key is waiting
        h.start({path("long.txt")});
        const edit_buffer& b = *h.ed.cur_buffer();
        EXPECT_EQ(h.message(), " Loading Stopped by a Key - File Truncated") << split;
        EXPECT_GE(b.line_count(), 4096) << split;
        EXPECT_LT(b.line_count(), 3'000'000) << split;
        EXPECT_EQ(b.line(b.line_count()), "line " + std::to_string(b.line_count() - 1))
            << split << ": the lines are the file's first ones";
        EXPECT_EQ(b.end_of(b.line_count()), line_end::lf) << split << ": whole lines only";
        EXPECT_EQ(h.trimmed(0), "line 0") << split << ": the key was taken, not typed";
        EXPECT_TRUE(file_of(b).truncated) << split;
        h.keys({key::alt_f2, key::esc});
        EXPECT_EQ(h.message(), " File NOT Saved") << split;
        EXPECT_EQ(read("long.txt").size(), text.size()) << split;
    }
}

// /dev/zero never ends and its one line (all NULs) outgrows the budget: the
// budget ends it. In code page 437 text random bytes hold a Ctrl-Z within a
// few hundred bytes, which ends the data as in any file.
TEST_F(file_test, EndlessDevicesStopAtTheBudgetOrTheirFirstCtrlZ) {
    editor_harness zero(pc_rows, 3, 256 * 1024);
    zero.start({"/dev/zero"});
    EXPECT_TRUE(zero.ed.cur_buffer()->pristine());
    EXPECT_EQ(zero.message(), " Sorry...Not Enough MEMORY To Do That");
    editor_harness random(pc_rows, 3, 256 * 1024);
    random.ed.utf8_text = false;
    random.start({"/dev/urandom"});
    EXPECT_FALSE(file_of(*random.ed.cur_buffer()).truncated);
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
        if (h.ed.cur_buffer()->line_count() != 1 || !h.ed.cur_buffer()->pristine()) return 2;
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
    const edit_buffer* missing = h.ed.store.buffer_list->next();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(file_of(*missing).name, path("missing.txt"));
    EXPECT_EQ(missing->new_end(), line_end::crlf) << "a new file gets CR LF";
    EXPECT_EQ(missing->end_of(1), line_end::crlf);
}

TEST_F(file_test, BinaryFileLoadsEveryByte) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7 % 256);
    write("blob.bin", bytes);
    editor_harness h;
    h.start({path("blob.bin")});
    lines want;
    std::string ends;
    reference_lines(bytes, false, want, ends);
    EXPECT_EQ(buffer_lines(h.ed), want);
    EXPECT_EQ(ends_of(*h.ed.cur_buffer()), ends);
    EXPECT_EQ(h.message(), " File Loaded - NOT Valid UTF-8: Its Bytes Are Kept As They Are");
}

std::string numbered_lines(int count);

TEST_F(file_test, TenMegabytesOnOneLineAreOneLine) {
    write("one-line.js", repeat('x', 10u << 20));
    editor_harness h;
    h.start({path("one-line.js")});
    EXPECT_EQ(h.ed.cur_buffer()->line_count(), 1);
    EXPECT_EQ(h.ed.cur_buffer()->length(1), 10 << 20);
    EXPECT_EQ(h.message(), " File Loaded - OK");
}

// Large files are read in parts side by side: a Ctrl-Z deep inside one part
// of code page 437 text still makes the load say so; in UTF-8 it is text,
// and a clean file is clean either way.
TEST_F(file_test, ALargeFileReadInPartsSaysWhenItsLoadChangedIt) {
    std::string bytes;
    while (bytes.size() < (12u << 20)) bytes += "a line of a large file, with CR LF\r\n";
    write("clean.txt", bytes);
    bytes[bytes.size() / 2 + 3] = '\x1a';
    write("ctrl-z.txt", bytes);
    for (const bool cp437 : {true, false})
        for (const char* name : {"clean.txt", "ctrl-z.txt"}) {
            editor_harness h(pc_rows, 3, 1ull << 30);
            h.ed.utf8_text = !cp437;
            h.start({path(name)});
            EXPECT_EQ(h.message(), cp437 && std::string(name) == "ctrl-z.txt"
                                       ? " Loading Changed This File: Lines Split or Bytes Dropped"
                                       : " File Loaded - OK")
                << name << (cp437 ? " in code page 437" : " in UTF-8");
        }
}

TEST_F(file_test, FiveMillionEmptyLinesAllLoad) {
    write("empty-lines.txt", repeat('\n', 5'000'000));
    editor_harness h(pc_rows, 3, 2ull << 30);
    h.start({path("empty-lines.txt")});
    EXPECT_EQ(h.ed.cur_buffer()->line_count(), 5'000'000);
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
        EXPECT_GT(h.ed.cur_buffer()->line_count(), 0);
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
    EXPECT_TRUE(file_of(b).truncated);
    EXPECT_GT(b.line_count(), 10);
    EXPECT_LT(b.line_count(), 5000);
    EXPECT_EQ(buffer_lines(h.ed).back(), "line " + std::to_string(b.line_count()) + " of the file that is too big");
    EXPECT_EQ(h.message_row().substr(0, 35), " Not Enough MEMORY...File Truncated");
    EXPECT_FALSE(h.finished());
}

// The first line alone outgrows what is left: the buffer stays as it was,
// and since it does not hold the file, saving over the file asks first. The
// reading itself takes nothing from the budget but the lines it keeps.
TEST_F(file_test, NoMemoryForTheFirstLineLeavesTheBufferAsItWas) {
    write("one.txt", repeat('w', 400) + "\n");
    const std::uint64_t line = line_cost(loaded_capacity(400));
    for (const std::uint64_t left : {line - 1, line}) {
        editor_harness h(pc_rows, 3, small_memory);
        h.start({});
        ASSERT_TRUE(h.ed.budget.take(h.ed.budget.free_bytes() - left));
        edit_buffer& b = *h.ed.cur_buffer();
        set_file_name(b, path("one.txt"));
        const bool fits = left == line;
        EXPECT_EQ(load_file(h.ed.files, b, path("one.txt"), 1, true).taken, fits ? 1 : 0) << left;
        EXPECT_EQ(h.ed.io_msg, fits ? msg::file_loaded : msg::no_memory) << left;
        EXPECT_EQ(b.pristine(), !fits) << left;
        EXPECT_EQ(b.line_count(), 1);
        if (fits) continue;
        h.keys({key::alt_f2});
        EXPECT_EQ(h.message(), " Truncate Existing File ? (Y/N)");
        h.keys({'n'});
        EXPECT_EQ(read("one.txt"), repeat('w', 400) + "\n");
    }
}

}  // namespace
}  // namespace mivo::testing
