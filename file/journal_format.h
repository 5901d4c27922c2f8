// The bytes of a journal: the work of one buffer since its text was last
// what its file holds, in the records of the undo history (text/change_log.h).
//
//   "MIVOJRN2"                      the file's first 8 bytes ("MIVOJRN1" in
//                                   journals written before lines kept their
//                                   own ends: read, never written)
//   owner   origin   sum   change change ... name ... change   saving ...
//
// Every record checks itself, so that a journal cut at any byte (a power
// cut, a full disk) keeps every record before the cut, and whatever follows
// a damaged record is never read:
//
//   u32 length of the body   u32 check   body: u8 type, then its fields
//
// Numbers are little-endian; a text is a u32 length and its bytes. The check
// covers the length and the body (a change's payload apart from its head, so
// that a large one can be written as it stands).
//
//   owner   the editor that writes the journal from here on: host, boot,
//           process number and start, and when it began (seconds since 1970)
//   origin  where the text came from: the file's absolute name, the buffer's
//           name, and the file as it was read (state, device, inode, size,
//           modification time); the first record after the owner
//   sum     the text at this point: its line count and checksum. The one
//           right after the origin is the text the changes apply to
//   change  one operation as the text primitives tell it (text/change_listener.h):
//           kind, line, index, count, then the payload
//   name    the buffer took a new name (journals of earlier editors)
//   saving  (as sum) the text about to be written to the buffer's file
//   renamed the buffer took a new name: the name, then the absolute name of
//           the file it stands for from here on
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file/checksum.h"
#include "platform/process_identity.h"
#include "text/change_log.h"
#include "file/file_stamp.h"

namespace mivo {

inline constexpr std::string_view journal_magic = "MIVOJRN2";
inline constexpr std::string_view first_journal_magic = "MIVOJRN1";

// The largest body a record may have; a change larger than that cannot be
// journaled.
inline constexpr std::size_t longest_record_body = std::size_t{1} << 30;

enum class journal_record_type : std::uint8_t { owner = 1, origin, sum, change, name, saving, renamed };

struct journal_origin {
    std::string subject;  // the absolute name of the file the text came from
    std::string name;     // the buffer's name then
    file_stamp stamp;     // the file as it was read
};

struct journal_owner {
    process_identity process;
    std::int64_t since = 0;  // seconds since 1970
};

// One record read back; its texts point into the journal's bytes.
struct journal_record {
    journal_record_type type = journal_record_type::change;
    change_op op;           // change
    text_sum text;          // sum, saving
    std::string_view name;  // name, renamed
    std::string_view path;  // renamed
    std::size_t at = 0;     // where its frame begins in the journal's bytes
};

struct read_journal {
    bool is_journal = false;             // the bytes begin with the magic
    // Written in the first form: link payloads without line ends, sums of
    // lines each with a newline (file/journal_replay.cpp reads them so).
    bool first_form = false;
    std::optional<journal_owner> owner;  // the last owner record
    std::optional<journal_origin> origin;
    std::vector<journal_record> records;  // sum, change, name and saving, in order
    std::size_t complete = 0;             // bytes of whole records from the start
    std::size_t changes = 0;
};

// Reads every whole record up to the first that is cut short, damaged or
// makes no sense; never fails. The records point into `bytes`, which must
// outlive them (hence no temporary string).
read_journal read_journal_bytes(std::string_view bytes);
read_journal read_journal_bytes(std::string&& bytes) = delete;

// Each appends one record (put_magic: the file's start).
void put_magic(std::string& to);
void put_owner(std::string& to, const journal_owner& owner);
void put_origin(std::string& to, const journal_origin& origin);
void put_sum(std::string& to, journal_record_type type, const text_sum& text);
void put_change(std::string& to, const change_op& op);
void put_name(std::string& to, std::string_view name);
void put_renamed(std::string& to, std::string_view name, std::string_view path);
// A change record without its payload, which must follow it as it is.
std::string change_head(const change_op& op);

}  // namespace mivo
