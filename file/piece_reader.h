// Turns the bytes of an open file into the pieces of text mode (file/load.h
// gives the rules). The file is read in large blocks; each block is cut at a
// Ctrl-Z and cleared of carriage returns in place, so that the pieces can
// mostly be handed out straight from the block. Only a piece that spans two
// blocks, or that needs a newline added, is assembled in the 512-byte line
// buffer.
//
// A reader covers the bytes from an offset to an end (or to the end of the
// file), so that a large file can be read as several ranges side by side; a
// range that starts right after a line feed gives the same pieces there as a
// reader of the whole file would. A pipe is read as it comes, to its end.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "text/change.h"
#include "text/utf8_validity.h"

namespace mivo {

struct text_store;

inline constexpr std::size_t piece_limit = 511;

// What a reading found out besides its pieces.
struct reading_notes {
    bool saw_crlf = false;  // piece_reader::saw_crlf
    bool lossy = false;     // piece_reader::lossy
    bool not_utf8 = false;  // piece_reader::not_utf8
};

class piece_reader {
public:
    static constexpr std::uint64_t to_file_end = std::numeric_limits<std::uint64_t>::max();

    explicit piece_reader(int fd, std::uint64_t from = 0, std::uint64_t to = to_file_end);

    bool ready() const { return block_ != nullptr; }
    // From now on the reader also checks whether the data is valid UTF-8.
    void check_utf8() { check_utf8_ = true; }
    // The next piece's text, newline included. False at the end of the data.
    bool next(const char*& text, std::size_t& length);
    // The pieces say less than the bytes did: a line was cut in pieces, bytes
    // were dropped at a NUL or after a Ctrl-Z, or a carriage return stood
    // where no line feed followed it. (Dropping CR LF pairs' carriage
    // returns, a final Ctrl-Z or adding a missing final newline is not.)
    bool lossy() const { return lossy_; }
    // The data held a LF right after a CR: the file has CR LF line ends.
    bool saw_crlf() const { return saw_crlf_; }
    // The data read so far (up to a Ctrl-Z that ends it) is not valid UTF-8;
    // only when asked to check.
    bool not_utf8() const { return check_utf8_ && !utf8_.valid(); }
    reading_notes notes() const { return {saw_crlf(), lossy(), not_utf8()}; }
    // Reading stopped at an error rather than at the end of the data.
    bool failed() const { return failed_; }
    // A Ctrl-Z ended the data.
    bool met_ctrl_z() const { return met_ctrl_z_; }
    // The file ended before the range did.
    bool came_short() const { return came_short_; }
    // Reading reached the end of the range (not the end of the data).
    bool stopped_at_range_end() const { return at_range_end_; }
    // The bytes read so far.
    std::uint64_t bytes_read() const { return offset_; }

private:
    bool next_piece(const char*& text, std::size_t& length);
    bool fill();
    ssize_t read_at(char* into, std::size_t wanted);
    void note_ctrl_z(std::size_t at, std::size_t length);
    std::size_t drop_carriage_returns(char* data, std::size_t length);
    void finish(const char* piece, std::size_t length, bool may_hold_nul, const char*& text,
                std::size_t& out);

    int fd_;
    std::uint64_t offset_, to_;
    std::unique_ptr<char[]> block_;
    std::size_t pos_ = 0, len_ = 0;
    bool data_ended_ = false;
    bool failed_ = false;
    bool met_ctrl_z_ = false;
    bool came_short_ = false;
    bool at_range_end_ = false;
    bool pending_cr_ = false;    // the previous block ended in a CR
    bool nul_in_block_ = false;  // most files have none: no piece is searched for one
    bool saw_crlf_ = false;
    bool lossy_ = false;
    bool stream_ = false;  // read as it comes (a pipe), not at offsets
    bool cut_ = false;  // the piece just handed out ended inside its line
    bool check_utf8_ = false;
    utf8_validity utf8_;
    char line_[piece_limit + 1];
};

class load_watch;

// How a reading ended: at the end of the data; or short of it, for want of
// memory, at a read error, at a key (load_watch), or at the end of the range
// that something other than a regular file is read up to.
enum class read_end { whole, out_of_memory, read_error, stopped, at_limit };

// Appends the pieces as lines to c, charged to the budget, while fewer than
// room_for lines are in c; stopped when the watch says so.
read_end read_chain(text_store& store, piece_reader& reader, line_chain& c, std::int32_t room_for,
                    load_watch& watch);

}  // namespace mivo
