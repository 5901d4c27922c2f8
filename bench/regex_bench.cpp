// The regular-expression matcher alone over every line of a file, as
// `grep -E -c PATTERN FILE` goes through it: the file is read into memory
// and cut into lines first (not timed), then each pattern is looked for in
// each line, and the lines with a match are counted.
//
//   mivo_regex_bench [--ignore-case] [--cp437] [--runs N] FILE PATTERN...
//
// prints, for each pattern, the count, and the fastest and the median time
// of N runs (default 5) in milliseconds:
//
//   last line of the benchmark file   1   41.2   42.0
//
// --cp437 matches bytes (code page 437 text), otherwise UTF-8 text.
// bench/regex_bench.py runs it beside grep on files of 1 and 16 million lines.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/regex_matcher.h"

namespace {

using namespace mivo;

std::string read_file(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        std::perror(path);
        std::exit(1);
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    close(fd);
    return bytes;
}

// The lines' contents, without their ends (LF, or CR LF).
std::vector<std::string_view> lines_of(const std::string& bytes) {
    std::vector<std::string_view> lines;
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        const char* nl = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* stop = nl ? nl : end;
        std::size_t length = static_cast<std::size_t>(stop - at);
        if (nl && length > 0 && at[length - 1] == '\r') --length;
        lines.emplace_back(at, length);
        at = nl ? nl + 1 : end;
    }
    return lines;
}

struct counted {
    long lines = 0;
    bool stopped = false;  // a line ran into the match limit
};

counted count_matching(regex_matcher& m, const std::vector<std::string_view>& lines) {
    counted c;
    for (const std::string_view line : lines) {
        const regex_result r = m.find(line, text_index(0));
        if (r == regex_result::found) ++c.lines;
        if (r == regex_result::limit || r == regex_result::error) {
            c.stopped = true;
            break;
        }
    }
    return c;
}

void usage() {
    std::fprintf(stderr, "usage: mivo_regex_bench [--ignore-case] [--cp437] [--runs N] FILE PATTERN...\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    regex_mode mode{false, true};
    int runs = 5;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--ignore-case") == 0)
            mode.ignore_case = true;
        else if (std::strcmp(argv[arg], "--cp437") == 0)
            mode.utf8 = false;
        else if (std::strcmp(argv[arg], "--runs") == 0 && arg + 1 < argc)
            runs = std::max(1, std::atoi(argv[++arg]));
        else
            usage();
    }
    if (argc - arg < 2) usage();
    const std::string bytes = read_file(argv[arg]);
    const std::vector<std::string_view> lines = lines_of(bytes);
    for (int p = arg + 1; p < argc; ++p) {
        regex_matcher m(argv[p], mode);
        if (!m.compiled()) {
            std::fprintf(stderr, "%s:%s\n", argv[p], m.error_message().c_str());
            return 1;
        }
        std::vector<double> ms;
        counted c;
        for (int run = 0; run < runs; ++run) {
            const auto t0 = std::chrono::steady_clock::now();
            c = count_matching(m, lines);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%s\t%ld%s\t%.1f\t%.1f\n", argv[p], c.lines, c.stopped ? " (match limit)" : "", ms.front(),
                    ms[ms.size() / 2]);
    }
    return 0;
}
