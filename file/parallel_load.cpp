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
#include "file/piece_reader.h"
#include "text/change.h"
#include "text/buffer.h"
#include "text/store.h"

namespace mivo {

namespace {

constexpr unsigned most_threads = 8;
constexpr unsigned parts_a_thread = 4;

struct file_part {
    std::uint64_t from = 0, to = 0;
    bool last = false;
    line_pool pool;
    line_chain chain;
    std::uint64_t cost = 0;  // what the budget will count for the chain
    bool whole = false;      // read to its end, every line made
    bool met_ctrl_z = false;
    reading_notes notes;
};

// What the threads share while they read: which part is next, how much has
// been read, and whether to give up (a key stopped the load).
struct reading_progress {
    std::atomic<unsigned> next{0};
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<bool> stop{false};
};

// How many lines a thread reads between looks at the progress.
constexpr std::int32_t lines_between_looks = 4096;

void read_part(int fd, file_part& part, std::uint64_t cost_cap, std::int32_t count_cap, bool utf8,
               reading_progress& progress) {
    piece_reader reader(fd, part.from, part.last ? piece_reader::to_file_end : part.to);
    if (!reader.ready()) return;
    if (utf8) reader.check_utf8();
    const char* text;
    std::size_t length;
    std::uint64_t counted = 0;
    while (reader.next(text, length)) {
        if (part.chain.count != 0 && part.chain.count % lines_between_looks == 0) {
            progress.bytes += reader.bytes_read() - counted;
            counted = reader.bytes_read();
            if (progress.stop.load(std::memory_order_relaxed)) return;
        }
        const std::uint16_t capacity = capacity_for(length);
        part.cost += line_cost(capacity);
        if (part.cost > cost_cap || part.chain.count >= count_cap) return;
        text_line* line = make_line(part.pool, text, length, capacity);
        if (!line) return;
        append_line(part.chain, line);
    }
    part.whole = !reader.failed() && !reader.came_short();
    part.met_ctrl_z = reader.met_ctrl_z();
    part.notes = reader.notes();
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
                std::uint64_t cost_cap, std::int32_t count_cap, bool utf8, load_watch& watch) {
    reading_progress progress;
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = 0;
    auto work = [&] {
        for (unsigned i; !progress.stop && (i = progress.next.fetch_add(1)) < count;)
            read_part(fd, parts[i], cost_cap, count_cap, utf8, progress);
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
            if (watch.stop_now(progress.bytes)) progress.stop = true;
            lock.lock();
            finished.wait_for(lock, std::chrono::milliseconds(20));
        }
    }
    for (std::thread& t : helpers) t.join();
}

// The parts that make the file's data (up to the one a Ctrl-Z ends), or 0
// when one of them could not be read whole. A load stopped by a key keeps
// what was read from the start on: the whole parts, then what the first one
// that is not whole got (the pieces it made are the file's there).
unsigned parts_kept(const file_part* parts, unsigned count, bool stopped) {
    for (unsigned i = 0; i < count; ++i) {
        if (!parts[i].whole) return stopped ? i + 1 : 0;
        if (parts[i].met_ctrl_z) return i + 1;
    }
    return count;
}

}  // namespace

bool read_split(const file_context& files, int fd, std::int32_t room_for, line_chain& c,
                reading_notes& notes, load_watch& watch) {
    const split_reading& how = files.state.file_split;
    memory_budget& budget = files.store.budget;
    line_pool& pool = files.store.pool;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size <= 0) return false;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < how.from_bytes) return false;
    const unsigned threads = thread_count(how);
    const unsigned count = part_count(how, threads, size);
    // A budget that may not cover the file is left to the reading line by
    // line, which stops at the line where it runs out.
    const std::uint64_t allowance = budget.free_bytes();
    if (threads < 2 || count < 2 || allowance / 2 < size) return false;
    std::unique_ptr<file_part[]> parts(new (std::nothrow) file_part[count]);
    if (!parts) return false;
    for (unsigned i = 0; i < count; ++i) {
        parts[i].from = i == 0 ? 0 : line_start_after(fd, std::max(parts[i - 1].from, size / count * i), size);
        if (i > 0) parts[i - 1].to = parts[i].from;
    }
    parts[count - 1].to = size;
    parts[count - 1].last = true;
    for (unsigned i = 0; i < count; ++i) {
        // Slabs for lines of some 24 bytes on average: a longer average
        // leaves node memory untouched (costing nothing), a shorter one
        // maps another slab on the way.
        const std::uint64_t bytes = parts[i].to - parts[i].from;
        parts[i].pool.expect(static_cast<std::size_t>(bytes / 24 * sizeof(text_line)),
                             static_cast<std::size_t>(bytes + bytes / 4));
    }

    read_parts(fd, parts.get(), count, threads, allowance / count, room_for, files.con.utf8_text,
               watch);

    const unsigned kept = parts_kept(parts.get(), count, watch.stopped());
    if (kept == 0) return false;
    std::uint64_t cost = 0;
    std::int64_t lines = 0;
    for (unsigned i = 0; i < kept; ++i) {
        cost += parts[i].cost;
        lines += parts[i].chain.count;
    }
    if (lines > room_for || !budget.take(cost)) return false;
    for (unsigned i = 0; i < kept; ++i) {
        if (!pool.adopt(parts[i].pool)) {
            // The parts taken over so far go back to the store's pool.
            for (unsigned j = 0; j < i; ++j)
                for (text_line* line = parts[j].chain.first; line;) {
                    text_line* next = line->next_line;
                    pool.give_room(line->text, line->capacity);
                    pool.give_node(line);
                    line = next;
                }
            budget.give(cost);
            return false;
        }
    }
    for (unsigned i = 0; i < kept; ++i) {
        append_chain(c, parts[i].chain);
        notes.saw_crlf = notes.saw_crlf || parts[i].notes.saw_crlf;
        notes.lossy = notes.lossy || parts[i].notes.lossy;
        notes.not_utf8 = notes.not_utf8 || parts[i].notes.not_utf8;
    }
    return true;
}

}  // namespace mivo
