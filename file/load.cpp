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

#include "core/budget_block.h"
#include "core/console.h"
#include "core/messages.h"
#include "file/file_state.h"
#include "file/parallel_load.h"
#include "file/piece_reader.h"
#include "file/load_watch.h"
#include "file/recovery_files.h"
#include "file/stamp.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/history.h"
#include "text/store.h"

namespace mivo {

namespace {

// The first line put in before `before`, or null when the file's lines
// became the buffer's whole text.
text_line* attach_chain(text_store& store, edit_buffer& b, const line_chain& c,
                        text_line* before) {
    const file_reading reading(b);
    if (b.pristine) {
        // The file's lines take the place of the buffer's only, empty line,
        // and every reference to it moves to the file's first line.
        change::link_lines(store, b, {nullptr, b.line_count + 1}, c);
        free_line(store, change::unlink_lines(store, b, {b.first_line, 1}, 1).first);
        return nullptr;
    }
    change::link_lines(store, b, {before, number_of(b, before)}, c);
    return c.first;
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
    return b.lossy ? msg::lossy_load : plain;
}

// The message of a load that did not read to the end of the data.
msg cut_short_message(read_end end) {
    switch (end) {
    case read_end::stopped: return msg::load_stopped_by_key;
    case read_end::at_limit: return msg::stream_stopped;
    default: return msg::file_truncated;
    }
}

load_result load_opened(const file_context& files, edit_buffer& b, int fd, piece_reader& reader,
                        text_line* before, source from) {
    msg& io_msg = files.state.io_msg;
    const bool adopt_line_ends = from != source::other_file;
    line_chain c;
    const std::int32_t room_for = std::numeric_limits<std::int32_t>::max() - b.line_count;
    reading_notes notes;
    load_watch watch(files.con, files.state.load_patience_ms);
    read_end end = read_end::whole;
    if (!read_split(files, fd, room_for, c, notes, watch)) {
        end = watch.stopped() ? read_end::stopped : read_chain(files.store, reader, c, room_for, watch);
        notes = reader.notes();
        // Something that is not a regular file is read up to a limit: what
        // follows is not in the buffer.
        if (end == read_end::whole && reader.stopped_at_range_end()) end = read_end::at_limit;
    }
    if (adopt_line_ends && end != read_end::read_error) b.lf_only = !notes.saw_crlf;
    if (adopt_line_ends) b.lossy = notes.lossy;
    if (c.count == 0) {
        if (end == read_end::whole) {
            io_msg = loaded_message(files.state, b, notes, from);
            return {b.pristine ? 1 : 0};
        }
        if (end == read_end::out_of_memory) {
            io_msg = msg::no_memory;
        } else if (end == read_end::stopped) {
            io_msg = msg::load_stopped_by_key;
            if (adopt_line_ends) b.unread = true;
        } else {
            io_msg = msg::file_unreadable;
            if (adopt_line_ends) b.unread = true;
        }
        return {};
    }
    text_line* const first_put = attach_chain(files.store, b, c, before);
    if (end == read_end::whole) {
        io_msg = loaded_message(files.state, b, notes, from);
    } else {
        // What follows was never read: saving would cut the file short, so
        // the buffer asks before every save (a stream has no file to cut).
        if (from != source::stream) b.truncated = true;
        io_msg = cut_short_message(end);
    }
    return {1, first_put};
}

// The piece reader's line buffer, counted against the budget while a load runs.
bool take_line_buffer(const file_context& files, budget_block& line_buffer) {
    line_buffer = budget_block(files.con.budget, piece_limit + 1);
    if (line_buffer.held()) return true;
    files.state.io_msg = msg::no_memory;
    return false;
}

load_result load_from(const file_context& files, edit_buffer& buffer, int fd, text_line* before,
                      source from) {
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    piece_reader reader(fd, 0, regular ? piece_reader::to_file_end : files.state.stream_limit);
    if (files.con.utf8_text) reader.check_utf8();
    load_result result;
    if (!reader.ready())
        files.state.io_msg = msg::no_memory;
    else
        result = load_opened(files, buffer, fd, reader, before, from);
    // A buffer that takes a file as its text starts its history there, unchanged.
    if (from != source::other_file) take_as_loaded(files.store, buffer);
    return result;
}

}  // namespace

load_result load_file(const file_context& files, edit_buffer& buffer, const std::string& name,
                      text_line* before, bool adopt_line_ends) {
    msg& io_msg = files.state.io_msg;
    files.state.io_detail.clear();
    budget_block line_buffer;
    if (!take_line_buffer(files, line_buffer)) return {};
    bool missing = false;
    const int fd = open_for_reading(name, missing);
    // The buffer's own file: a later save checks that nobody changed it since.
    if (adopt_line_ends) buffer.disk = stamp_of(name);
    if (fd < 0) {
        if (missing) {
            io_msg = msg::file_not_found;
        } else {
            // There is something under that name that the buffer does not
            // hold: saving over it asks first.
            io_msg = msg::file_unreadable;
            if (adopt_line_ends) buffer.unread = true;
        }
        if (adopt_line_ends) take_as_loaded(files.store, buffer);
        return {};
    }
    const load_result result =
        load_from(files, buffer, fd, before, adopt_line_ends ? source::own_file : source::other_file);
    close(fd);
    return result;
}

load_result load_stream(const file_context& files, edit_buffer& buffer, int fd) {
    budget_block line_buffer;
    if (!take_line_buffer(files, line_buffer)) return {};
    return load_from(files, buffer, fd, buffer.first_line, source::stream);
}

}  // namespace mivo
