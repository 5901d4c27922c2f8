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

#include "editor/editor.h"
#include "text/change.h"
#include "text/history.h"
#include "file/piece_reader.h"
#include "file/stamp.h"
#include "file/recovery_files.h"
#include "file/parallel_load.h"

namespace mivo {

namespace {

void attach_chain(editor& ed, edit_buffer& b, const line_chain& c, text_line* before) {
    const file_reading reading(b);
    if (b.pristine) {
        // The file's lines take the place of the buffer's only, empty line,
        // and every reference to it moves to the file's first line.
        change::link_lines(ed.store, b, {nullptr, b.line_count + 1}, c);
        free_line(ed.store, change::unlink_lines(ed.store, b, {b.first_line, 1}, 1).first);
        return;
    }
    // The file's first line takes the cursor's place, number and row.
    const bool at_cursor = ed.view().cur_line == before;
    const std::int32_t line_no = number_of(b, before);
    change::link_lines(ed.store, b, {before, line_no}, c);
    if (at_cursor) take_cursor_place(ed.view(), c.first, line_no);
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

// The message a complete load of the buffer's own file leaves.
msg loaded_message(const editor& ed, const edit_buffer& b) {
    if (newer_recovery_exists(recovery_subject(b.file_name, ed.start_dir)))
        return msg::recovery_newer;
    return b.lossy ? msg::lossy_load : msg::file_loaded;
}

int load_opened(editor& ed, edit_buffer& b, int fd, piece_reader& reader, text_line* before,
                bool adopt_line_ends) {
    line_chain c;
    const std::int32_t room_for = std::numeric_limits<std::int32_t>::max() - b.line_count;
    bool saw_crlf = false, lossy = false;
    read_end end = read_end::whole;
    if (!read_split(ed, fd, room_for, c, saw_crlf, lossy)) {
        end = read_chain(ed, reader, c, room_for);
        saw_crlf = reader.saw_crlf();
        lossy = reader.lossy();
    }
    if (adopt_line_ends && end != read_end::read_error) b.lf_only = !saw_crlf;
    if (adopt_line_ends) b.lossy = lossy;
    if (c.count == 0) {
        if (end == read_end::whole) {
            ed.io_msg = adopt_line_ends ? loaded_message(ed, b) : msg::file_loaded;
            return b.pristine ? 1 : 0;
        }
        if (end == read_end::out_of_memory) {
            ed.io_msg = msg::no_memory;
        } else {
            ed.io_msg = msg::file_unreadable;
            if (adopt_line_ends) b.unread = true;
        }
        return 0;
    }
    attach_chain(ed, b, c, before);
    if (end == read_end::whole) {
        ed.io_msg = adopt_line_ends ? loaded_message(ed, b) : msg::file_loaded;
    } else {
        // What follows was never read: saving would cut the file short, so
        // the buffer asks before every save.
        b.truncated = true;
        ed.io_msg = msg::file_truncated;
    }
    return 1;
}

}  // namespace

int load_file(editor& ed, edit_buffer& buffer, const std::string& name, text_line* before,
              bool adopt_line_ends) {
    budget_block line_buffer(ed.budget, piece_limit + 1);
    if (!line_buffer.held()) {
        ed.io_msg = msg::no_memory;
        return 0;
    }
    bool missing = false;
    const int fd = open_for_reading(name, missing);
    // The buffer's own file: a later save checks that nobody changed it since.
    if (adopt_line_ends) buffer.disk = stamp_of(name);
    if (fd < 0) {
        if (missing) {
            ed.io_msg = msg::file_not_found;
        } else {
            // There is something under that name that the buffer does not
            // hold: saving over it asks first.
            ed.io_msg = msg::file_unreadable;
            if (adopt_line_ends) buffer.unread = true;
        }
        if (adopt_line_ends) take_as_loaded(ed.store, buffer);
        return 0;
    }
    piece_reader reader(fd);
    int result = 0;
    if (!reader.ready())
        ed.io_msg = msg::no_memory;
    else
        result = load_opened(ed, buffer, fd, reader, before, adopt_line_ends);
    close(fd);
    // A buffer that takes a file as its text starts its history there, unchanged.
    if (adopt_line_ends) take_as_loaded(ed.store, buffer);
    return result;
}

void load_file(editor& ed) {
    edit_buffer& b = *ed.cur_buffer();
    load_file(ed, b, b.file_name, b.first_line, true);
}

}  // namespace mivo
