/*
 * Turns journal records into bytes and back. A record's writer builds a body that starts with its
 * type byte; put_record sets the length and check before it, while change_head builds that frame
 * itself so that a payload can follow separately. Reading runs the other way: read_journal_bytes
 * steps from frame to frame, verifies the check and hands the body to read_body, which decodes it
 * through a field_reader. What was read so far decides what may come next: owner, then origin,
 * then the rest. The writers don't check that order, so their callers must keep it.
 */
#include "file/journal_format.h"

#include <cstring>

namespace mivo {

namespace {

constexpr std::size_t frame_size = 8;     // length and check
// 1 + 1 + 4 + 4 + 4 bytes. It must match the body that change_head builds, since the reader splits
// a change here to verify its check.
constexpr std::size_t change_fixed = 14;  // type, kind, line, index, count

// Low byte first, whatever the machine's own order: 0x01020304 is appended as 04 03 02 01.
void put_u32(std::string& to, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) to.push_back(static_cast<char>(v >> (8 * i)));
}

void put_u64(std::string& to, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) to.push_back(static_cast<char>(v >> (8 * i)));
}

void put_text(std::string& to, std::string_view text) {
    put_u32(to, static_cast<std::uint32_t>(text.size()));
    to.append(text);
}

// The caller makes sure that four bytes are there.
std::uint32_t u32_at(const char* p) {
    std::uint32_t v = 0;
    // Without the cast a byte above 0x7f could be negative and its sign bits would spoil the
    // higher bytes.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}

// The frame around a body: its length, then the check of the length and the body.
void put_record(std::string& to, const std::string& body) {
    std::string length;
    put_u32(length, static_cast<std::uint32_t>(body.size()));
    // The whole body goes into the first part of the check and the second stays empty; the reader
    // splits every record but a change the same way.
    const std::uint32_t check = record_check(length + body, {});
    to += length;
    put_u32(to, check);
    to += body;
}

std::string body_of(journal_record_type type) { return std::string(1, static_cast<char>(type)); }

// Reads the fields of one body; any read past its end makes it bad.
class field_reader {
public:
    explicit field_reader(std::string_view body) : rest_(body) {}
    bool ok() const { return ok_; }
    bool at_end() const { return rest_.empty(); }

    std::uint64_t u64() {
        std::uint64_t v = 0;
        if (take(8))
            for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(last_[i]);
        return v;
    }
    std::uint32_t u32() { return take(4) ? u32_at(last_) : 0; }
    std::uint8_t u8() { return take(1) ? static_cast<std::uint8_t>(last_[0]) : 0; }
    // When the length itself can't be read, u32 gives 0, but take(0) still fails because ok_ is
    // already false.
    std::string_view text() {
        const std::uint32_t length = u32();
        return take(length) ? std::string_view(last_, length) : std::string_view();
    }
    // Takes what is left without a length of its own, so it can only be the last field; nothing
    // left gives an empty view.
    std::string_view rest() {
        const std::string_view all = rest_;
        rest_ = {};
        return all;
    }

private:
    // One failure makes every later take fail, so callers can read all fields in a row and ask
    // ok() once at the end. Comparing n with what is left, before moving, keeps a huge length from
    // reaching past the body.
    bool take(std::size_t n) {
        if (!ok_ || rest_.size() < n) return ok_ = false;
        last_ = rest_.data();
        rest_.remove_prefix(n);
        return true;
    }

    std::string_view rest_;
    const char* last_ = nullptr;
    bool ok_ = true;
};

// The order of reads must be that of put_owner. Bytes left over after the last field make the
// record bad too.
bool read_owner(field_reader& in, journal_owner& owner) {
    owner.process.host = in.text();
    owner.process.boot = in.text();
    owner.process.pid = static_cast<std::int64_t>(in.u64());
    owner.process.start = in.u64();
    owner.since = static_cast<std::int64_t>(in.u64());
    return in.ok() && in.at_end();
}

bool read_origin(field_reader& in, journal_origin& origin) {
    origin.subject = in.text();
    origin.name = in.text();
    // The raw byte is kept for the range test at the end, which turns away states above present.
    const std::uint8_t state = in.u8();
    origin.stamp.state = static_cast<file_stamp::kind>(state);
    // The stamp's name is not in the record; put_origin leaves it out because it equals the
    // subject.
    origin.stamp.name = origin.subject;
    origin.stamp.device = in.u64();
    origin.stamp.inode = in.u64();
    origin.stamp.size = in.u64();
    origin.stamp.mtime_ns = static_cast<std::int64_t>(in.u64());
    return in.ok() && in.at_end() &&
           state <= static_cast<std::uint8_t>(file_stamp::kind::present) && !origin.subject.empty();
}

// There is no test for leftover bytes: whatever follows the fixed fields is the payload, and it
// may be empty.
bool read_change(field_reader& in, change_op& op) {
    const std::uint8_t kind = in.u8();
    op.kind = static_cast<op_kind>(kind);
    op.no = static_cast<std::int32_t>(in.u32());
    op.at = static_cast<std::int32_t>(in.u32());
    op.count = static_cast<std::int32_t>(in.u32());
    op.payload = in.rest();
    return in.ok() && kind <= static_cast<std::uint8_t>(op_kind::end);
}

// One body into what has been read so far; false when it makes no sense
// where it stands.
bool read_body(std::string_view body, read_journal& into) {
    field_reader in(body);
    const auto type = static_cast<journal_record_type>(in.u8());
    if (type == journal_record_type::owner) {
        // Read into a local first, so that a bad record leaves the earlier owner in place. A later
        // good one replaces it and adds nothing to the records.
        journal_owner owner;
        if (!read_owner(in, owner)) return false;
        into.owner = owner;
        return true;
    }
    // Since an origin is refused without an owner, a journal that has an origin also has an owner;
    // other code reads the owner on the strength of that.
    if (!into.owner) return false;
    if (type == journal_record_type::origin) {
        journal_origin origin;
        // A second origin counts as nonsense and ends the reading.
        if (into.origin || !read_origin(in, origin)) return false;
        into.origin = origin;
        return true;
    }
    if (!into.origin) return false;
    journal_record record;
    record.type = type;
    switch (type) {
    case journal_record_type::sum:
    case journal_record_type::saving:
        record.text.lines = static_cast<std::int32_t>(in.u32());
        record.text.sum = in.u64();
        if (!in.ok() || !in.at_end()) return false;
        break;
    case journal_record_type::change:
        if (!read_change(in, record.op)) return false;
        ++into.changes;
        break;
    case journal_record_type::name: record.name = in.rest(); break;
    case journal_record_type::renamed:
        record.name = in.text();
        record.path = in.text();
        if (!in.ok() || !in.at_end() || record.path.empty()) return false;
        break;
    default: return false;
    }
    into.records.push_back(record);
    return true;
}

}  // namespace

read_journal read_journal_bytes(std::string_view bytes) {
    read_journal journal;
    // Bytes shorter than the magic give a shorter view, which matches neither form.
    const std::string_view magic = bytes.substr(0, journal_magic.size());
    if (magic != journal_magic && magic != first_journal_magic) return journal;
    journal.is_journal = true;
    journal.first_form = magic == first_journal_magic;
    std::size_t at = journal_magic.size();
    journal.complete = at;
    // `at` never passes the end, so the subtraction can't wrap round.
    while (bytes.size() - at >= frame_size) {
        const std::uint32_t length = u32_at(bytes.data() + at);
        const std::uint32_t check = u32_at(bytes.data() + at + 4);
        // A body needs at least its type byte, which is looked at below. The length is compared
        // with what remains instead of being added to `at`, so it can't overflow.
        if (length == 0 || length > longest_record_body || bytes.size() - at - frame_size < length)
            break;
        const std::string_view body = bytes.substr(at + frame_size, length);
        // A change with a 6 byte payload has length 20: its first 14 bytes go into the head and
        // the 6 are checked as the second part.
        const std::size_t head =
            static_cast<journal_record_type>(body[0]) == journal_record_type::change
                ? std::min<std::size_t>(change_fixed, length)
                : length;
        const std::string head_bytes =
            std::string(bytes.substr(at, 4)) + std::string(body.substr(0, head));
        if (record_check(head_bytes, body.substr(head)) != check) break;
        // Owner and origin records add nothing to the list, so only a grown list has a new last
        // record to be given its place.
        const std::size_t records = journal.records.size();
        if (!read_body(body, journal)) break;
        if (journal.records.size() > records) journal.records.back().at = at;
        at += frame_size + length;
        // Moved only after a record was accepted, so a break above leaves it at the end of the
        // last good one. A sum, with its 13 byte body, moves it by 21.
        journal.complete = at;
    }
    return journal;
}

void put_magic(std::string& to) { to.append(journal_magic); }

void put_owner(std::string& to, const journal_owner& owner) {
    std::string body = body_of(journal_record_type::owner);
    put_text(body, owner.process.host);
    put_text(body, owner.process.boot);
    put_u64(body, static_cast<std::uint64_t>(owner.process.pid));
    put_u64(body, owner.process.start);
    put_u64(body, static_cast<std::uint64_t>(owner.since));
    put_record(to, body);
}

void put_origin(std::string& to, const journal_origin& origin) {
    std::string body = body_of(journal_record_type::origin);
    put_text(body, origin.subject);
    put_text(body, origin.name);
    body.push_back(static_cast<char>(origin.stamp.state));
    put_u64(body, origin.stamp.device);
    put_u64(body, origin.stamp.inode);
    put_u64(body, origin.stamp.size);
    put_u64(body, static_cast<std::uint64_t>(origin.stamp.mtime_ns));
    put_record(to, body);
}

// The type must be sum or saving, the two that read_body decodes with this layout.
void put_sum(std::string& to, journal_record_type type, const text_sum& text) {
    std::string body = body_of(type);
    put_u32(body, static_cast<std::uint32_t>(text.lines));
    put_u64(body, text.sum);
    put_record(to, body);
}

std::string change_head(const change_op& op) {
    std::string body = body_of(journal_record_type::change);
    body.push_back(static_cast<char>(op.kind));
    put_u32(body, static_cast<std::uint32_t>(op.no));
    put_u32(body, static_cast<std::uint32_t>(op.at));
    put_u32(body, static_cast<std::uint32_t>(op.count));
    std::string length;
    // The length counts the payload that is not here yet: with 6 bytes of it the length says 20,
    // while the returned head is 8 + 14 = 22 bytes.
    put_u32(length, static_cast<std::uint32_t>(body.size() + op.payload.size()));
    std::string head = length;
    put_u32(head, record_check(length + body, op.payload));
    return head + body;
}

void put_change(std::string& to, const change_op& op) {
    to += change_head(op);
    to.append(op.payload);
}

// The name needs no length, being all of the body after the type; put_renamed has two texts and so
// must write lengths.
void put_name(std::string& to, std::string_view name) {
    std::string body = body_of(journal_record_type::name);
    body.append(name);
    put_record(to, body);
}

void put_renamed(std::string& to, std::string_view name, std::string_view path) {
    std::string body = body_of(journal_record_type::renamed);
    put_text(body, name);
    put_text(body, path);
    put_record(to, body);
}

}  // namespace mivo
