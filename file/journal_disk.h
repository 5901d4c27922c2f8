// Every call through which journals reach the disk, each a checked wrapper
// of a system call or two, in one place: a test that makes one of them fail
// reaches every way a journal can fail.
//
// Journals are used through the descriptor of their directory (the state
// directory, checked once: file/state_directory.h), never by path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mivo {
class file_io;
}

// The calls that write go through the machine's file_io (platform/file_io.h),
// where a test can make any one of them fail.
namespace mivo::journal_disk {

// Journal files end in this.
inline constexpr std::string_view suffix = ".mj";

// A new journal `name` in the directory: mode 0600, never a name that
// exists, never through a symbolic link. The descriptor, or -1 (errno
// EEXIST when the name is taken).
int create(file_io& io, int dir_fd, const std::string& name);
// An existing journal, to read and to lock; -1 when it cannot be opened or
// is not a regular file.
int open_existing(int dir_fd, const std::string& name);
void close(int fd);

// Writes all of `bytes` at `offset`. On failure whatever of them went out
// is cut off again, so that nothing follows the last whole record.
bool write_at(file_io& io, int fd, std::uint64_t offset, std::string_view bytes);
// Sends what was written to the disk (a directory: its entries).
bool sync(file_io& io, int fd);
// Cuts the file back to `length` bytes.
bool cut(file_io& io, int fd, std::uint64_t length);
bool read_all(int fd, std::string& bytes);
// At most `limit` bytes from the start (a journal's head).
bool read_head(int fd, std::string& bytes, std::size_t limit);
// Seconds since the file was last written.
std::int64_t age_seconds(int fd);

// The lock the editor that writes a journal holds on it; false when another
// process holds it.
bool try_lock(int fd);

bool remove(file_io& io, int dir_fd, const std::string& name);
// Moves the journal into another directory, under its name or, when that is
// taken there, the first of NAME.1.mj, NAME.2.mj ... that is free; the name
// it got, or empty when it could not be moved.
std::string move(file_io& io, int from_fd, const std::string& name, int to_fd);
// Gives the journal `from` the name `to` in the same directory, never over
// a file that has it (errno EEXIST then).
bool rename_within(file_io& io, int dir_fd, const std::string& from, const std::string& to);
// An existing journal, to go on writing (never through a symbolic link).
int open_to_write(file_io& io, int dir_fd, const std::string& name);
// The names of the journals in the directory.
std::vector<std::string> names(int dir_fd);

}  // namespace mivo::journal_disk
