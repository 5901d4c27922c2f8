#include "file/parallel_load.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "core/console.h"
#include "file/file_state.h"
#include "file/load_watch.h"
#include "file/text_reader.h"
#include "text/store.h"

namespace mivo {

namespace {

constexpr unsigned most_threads = 8;
constexpr unsigned parts_a_thread = 4;

struct file_part {
    std::uint64_t from = 0, to = 0;
    bool last = false;
    scanned_lines lines;
    bool whole = false;  // read to its end, every line taken
    bool met_ctrl_z = false;
    reading_notes notes;
};

// What the threads share while they read: which part is next, how much has
// been read, whether the first part has read some of its bytes (a key stops
// the load only then, so that a stopped load keeps the file's first lines,
// as a reading on one thread does), and whether to give up.
struct reading_progress {
    std::atomic<unsigned> next{0};
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<bool> first_read{false};
    std::atomic<bool> stop{false};
};

void read_part(int fd, file_part& part, bool first, std::uint64_t cost_cap, std::int32_t count_cap,
               text_reader::rules how, reading_progress& progress) {
    text_reader reader(fd, how, part.from, part.last ? text_reader::to_file_end : part.to);
    std::uint64_t counted = 0;
    const read_end end = reader.read(part.lines, count_cap, cost_cap, [&](std::uint64_t bytes) {
        progress.bytes += bytes - counted;
        counted = bytes;
        if (first) progress.first_read = true;
        return progress.stop.load(std::memory_order_relaxed);
    });
    progress.bytes += reader.bytes_read() - counted;
    if (first) progress.first_read = true;
    part.whole = end == read_end::whole && !reader.came_short();
    part.met_ctrl_z = reader.met_ctrl_z();
    part.notes = reader.notes();
    part.notes.saw_crlf = part.lines.saw_crlf;
}

// The offset right after the first line feed at or after from (size when
// there is none).
std::uint64_t line_start_after(int fd, std::uint64_t from, std::uint64_t size) {
    std::vector<char> window(64 * 1024);
    while (from < size) {
        const std::uint64_t wanted = std::min<std::uint64_t>(window.size(), size - from);
        const ssize_t n = pread(fd, window.data(), wanted, static_cast<off_t>(from));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return size;
        if (const void* lf = std::memchr(window.data(), '\n', static_cast<std::size_t>(n)))
            return from + static_cast<std::uint64_t>(static_cast<const char*>(lf) - window.data()) +
                   1;
        from += static_cast<std::uint64_t>(n);
    }
    return size;
}

unsigned thread_count(const split_reading& how) {
    return how.threads > 0 ? static_cast<unsigned>(how.threads)
                           : std::min(std::thread::hardware_concurrency(), most_threads);
}

// Several parts a thread, handed out in file order to whichever thread is
// free: a thread that the system holds up a while delays the load by a part,
// not by its share of the file.
unsigned part_count(const split_reading& how, unsigned threads, std::uint64_t size) {
    const std::uint64_t by_size = size / std::max<std::uint64_t>(how.part_bytes, 1);
    return static_cast<unsigned>(std::min<std::uint64_t>(threads * parts_a_thread, by_size));
}

// Reads every part on `threads` threads while this one watches the load
// (reading alone when no thread can be started).
void read_parts(int fd, file_part* parts, unsigned count, unsigned threads,
                std::uint64_t cost_cap, std::int32_t count_cap, text_reader::rules how, load_watch& watch) {
    reading_progress progress;
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = 0;
    auto work = [&] {
        for (unsigned i; !progress.stop && (i = progress.next.fetch_add(1)) < count;)
            read_part(fd, parts[i], i == 0, cost_cap, count_cap, how, progress);
    };
    const auto one_fewer = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        --running;
        finished.notify_one();
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(threads);
        while (helpers.size() < threads) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                ++running;
            }
            try {
                helpers.emplace_back([&] {
                    work();
                    one_fewer();
                });
            } catch (const std::exception&) {
                one_fewer();
                break;
            }
        }
    } catch (const std::exception&) {
    }
    if (helpers.empty()) work();
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            lock.unlock();
            if (progress.first_read && watch.stop_now(progress.bytes)) progress.stop = true;
            lock.lock();
            finished.wait_for(lock, std::chrono::milliseconds(20));
        }
    }
    for (std::thread& t : helpers) t.join();
}

// The parts that make the file's data (up to the one a Ctrl-Z ends), or 0
// when one of them could not be read whole. A load stopped by a key keeps
// what was read from the start on: the whole parts, then what the first one
// that is not whole got (the lines it made are the file's there); cut_short
// says whether one was not whole.
unsigned parts_kept(const file_part* parts, unsigned count, bool stopped, bool& cut_short) {
    cut_short = false;
    for (unsigned i = 0; i < count; ++i) {
        if (!parts[i].whole) {
            cut_short = stopped;
            return stopped ? i + 1 : 0;
        }
        if (parts[i].met_ctrl_z) return i + 1;
    }
    return count;
}

}  // namespace

split_end read_split(const file_context& files, int fd, std::int32_t room_for, std::uint64_t cost_cap,
                     scanned_lines& lines, reading_notes& notes, load_watch& watch) {
    const split_reading& how = files.state.file_split;
    memory_budget& budget = files.store.budget;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return split_end::not_split;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < how.from_bytes) return split_end::not_split;
    const unsigned threads = thread_count(how);
    const unsigned count = part_count(how, threads, size);
    // A budget that may not cover the file is left to the reading on one
    // thread, which stops at the line where it runs out.
    if (threads < 2 || count < 2 || cost_cap / 2 < size) return split_end::not_split;
    std::unique_ptr<file_part[]> parts(new (std::nothrow) file_part[count]);
    if (!parts) return split_end::not_split;
    for (unsigned i = 0; i < count; ++i) {
        parts[i].from = i == 0 ? 0 : line_start_after(fd, std::max(parts[i - 1].from, size / count * i), size);
        if (i > 0) parts[i - 1].to = parts[i].from;
    }
    parts[count - 1].to = size;
    parts[count - 1].last = true;
    const text_reader::rules rules{!files.con.utf8_text, files.con.utf8_text};
    read_parts(fd, parts.get(), count, threads, cost_cap / count, room_for, rules, watch);

    bool cut_short = false;
    const unsigned kept = parts_kept(parts.get(), count, watch.stopped(), cut_short);
    if (kept == 0) return split_end::not_split;
    std::uint64_t cost = 0;
    std::int64_t total = 0;
    for (unsigned i = 0; i < kept; ++i) {
        cost += parts[i].lines.cost;
        total += parts[i].lines.count;
    }
    if (total > room_for || !budget.take(cost)) return split_end::not_split;
    for (unsigned i = 0; i < kept; ++i) {
        scanned_lines& part = parts[i].lines;
        for (line_chunk& c : part.chunks) lines.chunks.push_back(std::move(c));
        lines.count += part.count;
        lines.cost += part.cost;
        lines.saw_crlf = lines.saw_crlf || part.saw_crlf;
        notes.lossy = notes.lossy || parts[i].notes.lossy;
        notes.not_utf8 = notes.not_utf8 || parts[i].notes.not_utf8;
    }
    notes.saw_crlf = lines.saw_crlf;
    return cut_short ? split_end::stopped : split_end::whole;
}

}  // namespace mivo
