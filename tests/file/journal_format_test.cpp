// A journal's bytes read back: whole records as they were written, and from
// a journal cut anywhere, or followed by what a power cut leaves, exactly the
// records that were whole before the damage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/journal_format.h"

namespace mivo::testing {
namespace {

journal_owner some_owner() { return {{"host-a", "boot-1", 4242, 987654}, 1'767'000'000}; }

journal_origin some_origin() {
    journal_origin origin;
    origin.subject =
        "/home/me/" + std::string(300, 'd') + "/notes.txt";  // longer than a name may be
    origin.name = "notes.txt";
    origin.stamp = {file_stamp::kind::present, origin.subject, 2049, 1234567, 42,
                    1'767'000'000'123'456'789};
    return origin;
}

// Two lines, each its length (four bytes), its end (one byte) and its bytes.
const std::string link_payload = std::string("\x03\x00\x00\x00\x01new", 8) + std::string("\x01\x00\x00\x00\x02z", 6);

// Every kind of record once; `ends` gets the byte each record ends at.
std::string sample_journal(std::vector<std::size_t>& ends) {
    std::string bytes;
    put_magic(bytes);
    const auto mark = [&] { ends.push_back(bytes.size()); };
    put_owner(bytes, some_owner()), mark();
    put_origin(bytes, some_origin()), mark();
    put_sum(bytes, journal_record_type::sum, {3, 0x1122334455667788ull}), mark();
    put_change(bytes, {op_kind::chars, 1, 0, 2, "typed"}), mark();
    put_change(bytes, {op_kind::split, 2, 5, 1, {}}), mark();
    put_change(bytes, {op_kind::end, 3, 0, 2, {}}), mark();
    put_change(bytes, {op_kind::join, 1, 0, 0, {}}), mark();
    put_change(bytes, {op_kind::link, 3, 0, 2, link_payload}), mark();
    put_change(bytes, {op_kind::unlink, 2, 0, 1, {}}), mark();
    put_name(bytes, "renamed.txt"), mark();
    put_sum(bytes, journal_record_type::saving, {4, 99}), mark();
    return bytes;
}

TEST(JournalFormat, RecordsComeBackAsTheyWereWritten) {
    std::vector<std::size_t> ends;
    const std::string bytes = sample_journal(ends);
    const read_journal j = read_journal_bytes(bytes);
    ASSERT_TRUE(j.is_journal);
    EXPECT_EQ(j.complete, bytes.size());
    ASSERT_TRUE(j.owner && j.origin);
    EXPECT_EQ(j.owner->process, some_owner().process);
    EXPECT_EQ(j.owner->since, some_owner().since);
    EXPECT_EQ(j.origin->subject, some_origin().subject);
    EXPECT_EQ(j.origin->name, "notes.txt");
    const file_stamp& stamp = j.origin->stamp;
    EXPECT_EQ(stamp.state, file_stamp::kind::present);
    EXPECT_EQ(stamp.device, 2049u);
    EXPECT_EQ(stamp.inode, 1234567u);
    EXPECT_EQ(stamp.size, 42u);
    EXPECT_EQ(stamp.mtime_ns, 1'767'000'000'123'456'789);
    EXPECT_FALSE(j.first_form);
    ASSERT_EQ(j.records.size(), 9u);
    EXPECT_EQ(j.changes, 6u);
    EXPECT_EQ(j.records[0].text, (text_sum{3, 0x1122334455667788ull}));
    const change_op& typed = j.records[1].op;
    EXPECT_EQ(typed.kind, op_kind::chars);
    EXPECT_EQ(typed.no, 1);
    EXPECT_EQ(typed.count, 2);
    EXPECT_EQ(typed.payload, "typed");
    EXPECT_EQ(j.records[2].op.at, 5);
    EXPECT_EQ(j.records[2].op.count, 1) << "the first part's end";
    EXPECT_EQ(j.records[3].op.kind, op_kind::end);
    EXPECT_EQ(j.records[3].op.count, 2);
    EXPECT_EQ(j.records[5].op.payload, link_payload);
    EXPECT_EQ(j.records[6].op.count, 1);
    EXPECT_EQ(j.records[7].name, "renamed.txt");
    EXPECT_EQ(j.records[8].type, journal_record_type::saving);
    // A journal written before lines kept their own ends has the same records
    // after its own magic.
    const std::string first_form = std::string(first_journal_magic) + bytes.substr(journal_magic.size());
    const read_journal old = read_journal_bytes(first_form);
    EXPECT_TRUE(old.is_journal);
    EXPECT_TRUE(old.first_form);
    EXPECT_EQ(old.records.size(), 9u);
}

// Records as the reader sees them, one line each, for comparing.
std::vector<std::string> seen(const read_journal& j) {
    std::vector<std::string> lines;
    if (j.owner) lines.push_back("owner " + j.owner->process.host);
    if (j.origin) lines.push_back("origin " + j.origin->subject);
    for (const journal_record& r : j.records)
        lines.push_back(std::to_string(static_cast<int>(r.type)) + " " + std::to_string(r.op.no) +
                        " " + std::to_string(r.op.at) + " " + std::to_string(r.op.count) + " " +
                        std::string(r.op.payload) + std::string(r.name) +
                        std::to_string(r.text.sum));
    return lines;
}

// A power cut may leave a journal cut at any byte, and the file system may
// fill what was not written with zeros or old blocks. Every record wholly
// before the cut comes back, and nothing else but the records written
// (where the filling happens to be the missing bytes, a record is whole
// again).
TEST(JournalFormat, ACutAtEveryByteKeepsEveryWholeRecordBeforeIt) {
    std::vector<std::size_t> ends;
    const std::string bytes = sample_journal(ends);
    const std::vector<std::string> written = seen(read_journal_bytes(bytes));
    for (const std::string& tail :
         {std::string(), std::string(40, '\0'), std::string(40, '\xA5')}) {
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut) + ", tail of " +
                         std::to_string(tail.size()));
            const std::string left = bytes.substr(0, cut) + tail;  // the journal points into it
            const read_journal j = read_journal_bytes(left);
            std::size_t whole = 0;
            while (whole < ends.size() && ends[whole] <= cut) ++whole;
            const std::vector<std::string> read = seen(j);
            ASSERT_GE(read.size(), whole);
            ASSERT_LE(read.size(), written.size());
            EXPECT_EQ(read,
                      std::vector<std::string>(written.begin(), written.begin() + read.size()));
            EXPECT_EQ(j.is_journal, cut >= journal_magic.size());
            if (!read.empty()) {
                EXPECT_EQ(j.complete, ends[read.size() - 1]);
            }
        }
    }
}

// One changed byte anywhere in a record ends the journal before that record.
TEST(JournalFormat, ADamagedRecordEndsTheJournalBeforeIt) {
    std::vector<std::size_t> ends;
    const std::string bytes = sample_journal(ends);
    for (std::size_t at = ends[2]; at < ends[3]; ++at) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        const read_journal j = read_journal_bytes(damaged);
        EXPECT_EQ(j.complete, ends[2]) << "byte " << at;
        EXPECT_EQ(j.records.size(), 1u) << "byte " << at;
    }
}

TEST(JournalFormat, RecordsOutOfOrderOrOfNoKnownKindAreNotRead) {
    std::string changes_first;
    put_magic(changes_first);
    put_change(changes_first, {op_kind::split, 1, 0, 0, {}});
    EXPECT_EQ(read_journal_bytes(changes_first).records.size(), 0u);

    std::string no_kind;
    put_magic(no_kind);
    put_owner(no_kind, some_owner());
    put_origin(no_kind, some_origin());
    const std::size_t before = no_kind.size();
    put_change(no_kind, {static_cast<op_kind>(9), 1, 0, 0, {}});
    EXPECT_EQ(read_journal_bytes(no_kind).complete, before);

    const std::string other_magic = "MIVOJRN0" + changes_first.substr(8);
    EXPECT_FALSE(read_journal_bytes(other_magic).is_journal);
}

}  // namespace
}  // namespace mivo::testing
