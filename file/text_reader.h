// Reading the bytes of an open file into large blocks (text/text_block.h)
// and cutting them into lines as the store keeps them (text/loaded_text.h):
// the bytes are read once and never copied again, whatever they hold. The
// only change reading makes is the PC's: in code page 437 text a Ctrl-Z
// ends the data.
//
//   regular file  one block of the range's size, read a few MB at a time
//   pipe, device  blocks of 1 MiB growing to 64 MiB, read as the data comes;
//                 the unfinished line at a block's end moves to the next one
//
// A reader covers the bytes from an offset to an end (or to the end of the
// file), so that a large file can be read as several ranges side by side; a
// range that starts right after a line feed gives the lines a reader of the
// whole file gives there.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "text/loaded_text.h"
#include "text/text_block.h"
#include "text/utf8_validity.h"

namespace mivo {

// What a reading found out besides its lines.
struct reading_notes {
    bool saw_crlf = false;  // a line ends in CR LF
    bool lossy = false;     // a Ctrl-Z ended the data before its last byte
    bool not_utf8 = false;  // the data is not valid UTF-8 (only when checked)
};

// How a reading ended: at the end of the data; or short of it, for want of
// memory (or at a line too long for the store), at a read error, at a key,
// or at the end of the range that something other than a regular file is
// read up to.
enum class read_end { whole, out_of_memory, read_error, stopped, at_limit };

class text_reader {
public:
    static constexpr std::uint64_t to_file_end = std::numeric_limits<std::uint64_t>::max();

    struct rules {
        bool ctrl_z_ends = false;  // code page 437 text: a Ctrl-Z ends the data
        bool check_utf8 = false;   // UTF-8 text: find out whether it is valid
    };

    text_reader(int fd, rules how, std::uint64_t from = 0, std::uint64_t to = to_file_end);

    // Asked between reads with the bytes read so far; true stops the reading.
    using stop_check = std::function<bool(std::uint64_t bytes)>;
    // Reads the range into `into`, at most count_cap lines and cost_cap
    // budget bytes in all.
    read_end read(scanned_lines& into, std::int32_t count_cap, std::uint64_t cost_cap, const stop_check& stop);

    reading_notes notes() const;
    bool met_ctrl_z() const { return met_ctrl_z_; }
    // The file ended before the range did.
    bool came_short() const { return came_short_; }
    std::uint64_t bytes_read() const { return offset_ - from_; }

private:
    bool new_block(std::size_t at_least);
    ssize_t read_some(char* into, std::size_t wanted);
    std::size_t take_in(std::size_t from, std::size_t length);
    void note_ctrl_z(std::size_t at, std::size_t length);

    int fd_;
    rules how_;
    std::uint64_t from_, offset_, to_;
    std::shared_ptr<text_block> block_;
    std::size_t scanned_ = 0;     // where in the block the next line starts
    std::size_t prepared_ = 0;    // the block's pages are brought in up to here
    std::size_t next_block_ = 0;  // the size of the next stream block
    bool stream_ = false;         // read as it comes (a pipe), not at offsets
    bool data_ended_ = false;
    bool failed_ = false;
    bool came_short_ = false;
    bool at_range_end_ = false;
    bool met_ctrl_z_ = false;
    bool lossy_ = false;
    utf8_validity utf8_;
};

}  // namespace mivo
