#include "file/load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "core/console.h"
#include "core/messages.h"
#include "file/file_state.h"
#include "file/parallel_load.h"
#include "file/file_record.h"
#include "file/text_reader.h"
#include "file/load_watch.h"
#include "file/recovery_files.h"
#include "file/stamp.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/history.h"
#include "text/store.h"

namespace mivo {

namespace {

// Where the file's lines went: 0 when they became the buffer's whole text,
// else the number of the first of them.
std::int32_t attach_run(text_store& store, edit_buffer& b, line_run&& run, std::int32_t before) {
    const file_reading reading(b);
    const std::int32_t count = run.count();
    if (b.pristine()) {
        // The file's lines take the place of the buffer's only, empty line,
        // and every reference to it moves to the file's first line.
        change::link_lines(store, b, b.line_count() + 1, std::move(run));
        change::unlink_lines(store, b, 1, 1);
        return 0;
    }
    change::link_lines(store, b, before, std::move(run));
    return count > 0 ? before : 0;
}

// The end a line made where the file gave none gets: the end of the file's
// last line that has one, else what new files get.
void take_new_end(edit_buffer& b, line_end for_new_files) {
    const std::int32_t last = b.line_count();
    line_end end = b.end_of(last);
    if (end == line_end::none && last > 1) end = b.end_of(last - 1);
    set_new_end(b, end == line_end::none ? for_new_files : end);
}

// Regular files are read, and character devices other than terminals (a
// device that never ends, /dev/zero, stops at the budget like a file too big
// for it). Non-blocking, so that naming a FIFO or a terminal cannot hang the
// editor: those, directories and the rest are not read.
int open_for_reading(const std::string& name, bool& missing) {
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    missing = fd < 0 && (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG);
    if (fd < 0) return -1;
    struct stat st;
    const bool readable = fstat(fd, &st) == 0 &&
                          (S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && !isatty(fd)));
    if (!readable) {
        close(fd);
        return -1;
    }
    if (S_ISREG(st.st_mode)) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

enum class source { own_file, other_file, stream };

// The message a complete load leaves: for the buffer's own file, first of
// all the old text an interrupted save in place kept (with its name, in
// io_detail); for the buffer's own file (or a stream that becomes its text),
// whether loading changed it, and whether a newer recovery file stands beside
// the file; then, for UTF-8 text, whether it is not valid UTF-8 (its bytes are
// kept as they are, so saving asks nothing).
msg loaded_message(file_state& state, const edit_buffer& b, const reading_notes& notes,
                   source from) {
    const msg plain = notes.not_utf8 ? msg::not_utf8 : msg::file_loaded;
    if (from == source::other_file) return plain;
    if (from == source::own_file) {
        const std::string subject = recovery_subject(b, state.start_dir);
        if (std::string copy = kept_copy_of(subject); !copy.empty()) {
            state.io_detail = std::move(copy);
            return msg::interrupted_save_copy;
        }
        if (newer_recovery_exists(subject)) return msg::recovery_newer;
    }
    return file_of(b).lossy ? msg::lossy_load : plain;
}

// The message of a load that did not read to the end of the data.
msg cut_short_message(read_end end) {
    switch (end) {
    case read_end::stopped: return msg::load_stopped_by_key;
    case read_end::at_limit: return msg::stream_stopped;
    default: return msg::file_truncated;
    }
}

// What the budget may still give a load: what is free, and what the undo
// histories would give back for it.
std::uint64_t budget_for_load(const text_store& store) {
    std::uint64_t room = store.budget.free_bytes();
    for (const edit_buffer* b = store.buffer_list; b; b = b->next()) room += history_bytes(*b);
    return room;
}

load_result load_opened(const file_context& files, edit_buffer& b, int fd, std::int32_t before, source from,
                        std::uint64_t range) {
    msg& io_msg = files.state.io_msg;
    const bool own = from != source::other_file;
    const std::int32_t room_for = std::numeric_limits<std::int32_t>::max() - b.line_count();
    const std::uint64_t cost_cap = budget_for_load(files.store);
    scanned_lines lines;
    reading_notes notes;
    load_watch watch(files.con, files.state.load_patience_ms);
    read_end end = read_end::whole;
    const split_end split = read_split(files, fd, room_for, cost_cap, lines, notes, watch);
    if (split == split_end::stopped) end = read_end::stopped;
    if (split == split_end::not_split) {
        lines = {};
        text_reader reader(fd, {!files.con.utf8_text, files.con.utf8_text}, 0, range);
        end = watch.stopped() ? read_end::stopped
                              : reader.read(lines, room_for, cost_cap,
                                            [&](std::uint64_t bytes) { return watch.stop_now(bytes); });
        notes = reader.notes();
        notes.saw_crlf = lines.saw_crlf;
        if (!charge_scanned(files.store.budget, lines)) end = read_end::out_of_memory;
    }
    if (own) file_of(b).lossy = notes.lossy;
    if (lines.count == 0) {
        if (end == read_end::whole) {
            io_msg = loaded_message(files.state, b, notes, from);
            // An empty file is one empty line without an end: saved, it stays empty.
            if (own) take_empty_file(b);
            return {b.pristine() ? 1 : 0};
        }
        if (end == read_end::out_of_memory) {
            // Not even the first line fits: the buffer does not hold the
            // file, and saving over it would cut it short.
            io_msg = msg::no_memory;
            if (from == source::own_file) file_of(b).truncated = true;
        } else if (end == read_end::stopped) {
            io_msg = msg::load_stopped_by_key;
            if (own) file_of(b).unread = true;
        } else {
            io_msg = msg::file_unreadable;
            if (own) file_of(b).unread = true;
        }
        return {};
    }
    const std::int32_t first_put = attach_run(files.store, b, adopt_scanned(files.store, std::move(lines)), before);
    if (own) take_new_end(b, files.state.new_lines_lf ? line_end::lf : line_end::crlf);
    if (end == read_end::whole) {
        io_msg = loaded_message(files.state, b, notes, from);
    } else {
        // What follows was never read: saving would cut the file short, so
        // the buffer asks before every save (a stream has no file to cut).
        if (from != source::stream) file_of(b).truncated = true;
        io_msg = cut_short_message(end);
    }
    return {1, first_put};
}

load_result load_from(const file_context& files, edit_buffer& buffer, int fd, std::int32_t before, source from) {
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const load_result result =
        load_opened(files, buffer, fd, before, from, regular ? text_reader::to_file_end : files.state.stream_limit);
    // A buffer that takes a file as its text starts its history there, unchanged.
    if (from != source::other_file) take_as_loaded(files.store, buffer);
    return result;
}

}  // namespace

load_result load_file(const file_context& files, edit_buffer& buffer, const std::string& name,
                      std::int32_t before, bool own_file) {
    msg& io_msg = files.state.io_msg;
    files.state.io_detail.clear();
    bool missing = false;
    const int fd = open_for_reading(name, missing);
    // The buffer's own file: a later save checks that nobody changed it since.
    if (own_file) file_of(buffer).disk = stamp_of(name);
    if (fd < 0) {
        if (missing) {
            io_msg = msg::file_not_found;
        } else {
            // There is something under that name that the buffer does not
            // hold: saving over it asks first.
            io_msg = msg::file_unreadable;
            if (own_file) file_of(buffer).unread = true;
        }
        if (own_file) take_as_loaded(files.store, buffer);
        return {};
    }
    const load_result result =
        load_from(files, buffer, fd, before, own_file ? source::own_file : source::other_file);
    close(fd);
    return result;
}

load_result load_stream(const file_context& files, edit_buffer& buffer, int fd) {
    return load_from(files, buffer, fd, 1, source::stream);
}

}  // namespace mivo
