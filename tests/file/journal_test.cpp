// The journal of unsaved work, through editors on the headless machine: what
// reaches the journal file and when it goes, and what a later editor on the
// same file offers and does. An editor that ends without saving stands for
// one that was killed: it keeps the journals that hold work, as a kill
// leaves them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/keyboard.h"
#include "file/emergency_save.h"
#include "file/file_record.h"
#include "file/journal_format.h"
#include "support/buffer_fixture.h"
#include "support/editor_harness.h"
#include "support/file_fixture.h"
#include "support/journal_fixture.h"

namespace mivo::testing {
namespace {

namespace fs = std::filesystem;

const std::string recover_question = " Unsaved Work of an Ended Session Found - Recover It ? (Y/N)";
const std::string recovered = " Unsaved Work Recovered - Not Saved Yet";

class Journal : public journal_test {};

// A message that ends with a path, as the message row shows it: the path's
// end where the whole does not fit.
std::string said_with_path(const std::string& message, const std::string& path) {
    const std::size_t room = 79 - message.size();
    return message + (path.size() <= room ? path : "..." + path.substr(path.size() - (room - 3)));
}

// A process of this machine that has ended.
std::int64_t ended_process() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The checksum of a file's text as an editor loads it.
text_sum loaded_sum(const std::string& file) {
    editor_harness h;
    h.start({file});
    return sum_of_text(*h.ed.cur_buffer());
}

// A journal as an editor of `owner` would have left it for `subject`.
std::string crafted(const process_identity& owner, const std::string& subject, const text_sum& base,
                    const std::vector<change_op>& changes) {
    std::string bytes;
    put_magic(bytes);
    put_owner(bytes, {owner, 1'767'000'000});
    journal_origin origin;
    origin.subject = subject;
    origin.name = subject;
    origin.stamp.state = file_stamp::kind::present;
    put_origin(bytes, origin);
    put_sum(bytes, journal_record_type::sum, base);
    for (const change_op& op : changes) put_change(bytes, op);
    return bytes;
}

process_identity ended_here() {
    process_identity owner = this_process();
    owner.pid = ended_process();
    owner.start = 0;
    return owner;
}

TEST_F(Journal, ChangesReachTheJournalAtTheWaitForAKeyInAPrivateFile) {
    write("notes.txt", "one\ntwo\n");
    auto h = open({path("notes.txt")});
    ASSERT_EQ(journals().size(), 1u);
    const std::string name = journals()[0];
    {
        const std::string bytes = journal_bytes(name);
        const read_journal j = read_journal_bytes(bytes);
        ASSERT_TRUE(j.origin);
        EXPECT_EQ(j.origin->subject, path("notes.txt"));
        EXPECT_EQ(j.changes, 0u);
        ASSERT_FALSE(j.records.empty());
        EXPECT_EQ(j.records[0].text, loaded_sum(path("notes.txt")));
    }
    h->type("ab");
    EXPECT_EQ(changes_in(name), 2u);
    // After a save the next journal begins with the checksum of the text saved.
    h->keys({key::alt_f2});
    h->type("c");
    ASSERT_EQ(journals().size(), 1u);
    const std::string bytes = journal_bytes(journals()[0]);
    const read_journal after_save = read_journal_bytes(bytes);
    ASSERT_EQ(after_save.records.size(), 2u);
    EXPECT_EQ(after_save.records[0].text, loaded_sum(path("notes.txt")));
    EXPECT_EQ(after_save.changes, 1u);
    struct stat info;
    ASSERT_EQ(stat((journal_dir() + "/" + name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(journal_dir().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(read("notes.txt"), "abone\ntwo\n");
}

// What ends the work on purpose removes its journal; an editor that is left
// without a word about the buffer keeps it.
TEST_F(Journal, SavingClosingOrAbandoningRemovesTheJournalQuittingOtherwiseKeepsIt) {
    struct ending {
        const char* what;
        std::vector<int> keys;
        std::size_t changes_kept;
    };
    const ending endings[] = {
        {"Alt-F2", {key::alt_f2}, 0},
        {"F2", {key::f2}, 0},
        {"F4 answered Y", {key::f4, 'y'}, 0},
        {"Alt-X answered Y", {key::alt_x, 'y'}, 0},
        {"Ctrl-C answered Y", {key::ctrl_c, 'y'}, 1},
        {"F4 answered N, then Ctrl-C", {key::f4, 'n', key::ctrl_c, 'y'}, 1},
    };
    for (const ending& e : endings) {
        SCOPED_TRACE(e.what);
        fs::remove_all(journal_dir());
        write("notes.txt", "text\n");
        auto h = open({path("notes.txt")});
        h->type("x");
        for (int code : e.keys) h->keys({code});
        quiet(*h);
        EXPECT_EQ(changes_kept(), e.changes_kept);
        if (e.changes_kept > 0) {
            EXPECT_TRUE(h->finished());
            EXPECT_NE(h->pc.stdout_text().find("unsaved work of " + path("notes.txt") + " is kept"),
                      std::string::npos);
        }
        h.reset();
        if (e.changes_kept == 0) {
            EXPECT_TRUE(journals().empty());
        }
    }
}

TEST_F(Journal, AKilledSessionsWorkComesBackWithYAndTheJournalGoesOn) {
    write("notes.txt", "alpha\nbeta\n");
    std::size_t changes = 0;
    {
        auto h = open({path("notes.txt")});
        h->type("X");
        h->keys({key::down, key::end, key::enter});
        h->type("gamma");
        changes = changes_in(journals()[0]);
    }
    {
        auto h = start_over({path("notes.txt")});
        EXPECT_EQ(h->message(), recover_question);
        EXPECT_EQ(h->trimmed(0), "alpha");  // the file as it is, under the question
        h->type("y");
        EXPECT_EQ(h->message(), recovered);
        EXPECT_EQ(buffer_lines(h->ed), (std::vector<std::string>{"Xalpha", "beta", "gamma"}));
        EXPECT_TRUE(h->ed.cur_buffer()->modified());
        EXPECT_EQ(h->ed.view().cur_line_no, 3);  // where the last change left off
        EXPECT_EQ(h->ed.view().cur_index, text_index(5));
        // The journal of the work is the buffer's own now: one file, holding
        // it after the checksum of the file's text.
        quiet(*h);
        ASSERT_EQ(journals().size(), 1u);
        EXPECT_EQ(changes_in(journals()[0]), changes);
        const std::string bytes = journal_bytes(journals()[0]);
        EXPECT_EQ(read_journal_bytes(bytes).records.at(0).text, loaded_sum(path("notes.txt")));
        h->type("!");
    }
    auto h = start_over({path("notes.txt")});
    h->type("y");
    EXPECT_EQ(buffer_lines(h->ed), (std::vector<std::string>{"Xalpha", "beta", "gamma!"}));
    // The whole recovery is one step: one undo gives the file's text back.
    h->keys({key::ctrl_z});
    EXPECT_EQ(buffer_lines(h->ed), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(read("notes.txt"), "alpha\nbeta\n");
}

TEST_F(Journal, AJournalNotRecoveredIsKeptAsideAndAsksNoMore) {
    write("notes.txt", "alpha\n");
    open({path("notes.txt")})->type("work");
    {
        auto h = start_over({path("notes.txt")});
        ASSERT_EQ(h->message(), recover_question);
        h->type("n");
        ASSERT_EQ(journals("kept").size(), 1u);
        EXPECT_EQ(h->message(), said_with_path(" Journal Kept In: ",
                                               journal_dir() + "/kept/" + journals("kept")[0]));
        EXPECT_EQ(buffer_lines(h->ed), std::vector<std::string>{"alpha"});
    }
    auto h = open({path("notes.txt")});
    EXPECT_EQ(h->message(), " File Loaded - OK");
    ASSERT_EQ(journals("kept").size(), 1u);
    EXPECT_EQ(changes_in("kept/" + journals("kept")[0]), 4u);
}

TEST_F(Journal, AJournalOfAFileChangedSinceIsKeptAsideAndNotApplied) {
    write("notes.txt", "alpha\n");
    open({path("notes.txt")})->type("work");
    write("notes.txt", "another program's alpha\n");
    auto h = start_over({path("notes.txt")});
    ASSERT_EQ(journals("kept").size(), 1u);
    EXPECT_EQ(h->message(), said_with_path(" File Changed Since - Journal Not Applied, Kept In: ",
                                           journal_dir() + "/kept/" + journals("kept")[0]));
    EXPECT_EQ(buffer_lines(h->ed), std::vector<std::string>{"another program's alpha"});
    EXPECT_FALSE(h->ed.cur_buffer()->modified());
}

TEST_F(Journal, ASecondEditorOnTheSameFileIsToldAndKeepsAJournalOfItsOwn) {
    write("notes.txt", "alpha\n");
    auto first = open({path("notes.txt")});
    auto second = start_over({path("notes.txt")});
    EXPECT_EQ(second->message(), " Another Mivo Is Editing This File - Edits May Be Lost");
    quiet(*second);
    first->type("1");
    second->type("2");
    ASSERT_EQ(journals().size(), 2u);
    EXPECT_EQ(changes_in(journals()[0]), 1u);
    EXPECT_EQ(changes_in(journals()[1]), 1u);
}

// A live editor of the file hides no journal kept aside: the row says both.
TEST_F(Journal, AnotherEditorAtWorkAndAJournalKeptAsideAreBothSaid) {
    write("notes.txt", "alpha\n");
    auto live = open({path("notes.txt")});
    open({path("notes.txt")})->type("more");  // ended with work
    write("notes.txt", "changed since\n");
    auto h = std::make_unique<editor_harness>();
    h->ed.journals.use_directory(journal_dir());
    h->start({path("notes.txt")});
    ASSERT_EQ(journals("kept").size(), 1u);
    EXPECT_EQ(h->message(), said_with_path(" Another Mivo Is Editing This File - Journal Kept In: ",
                                           journal_dir() + "/kept/" + journals("kept")[0]));
}

TEST_F(Journal, AJournalWithNothingTheFileLacksGoesWithoutAWord) {
    write("notes.txt", "alpha\n");
    const std::string subject = path("notes.txt");
    const text_sum file = loaded_sum(subject);
    fs::create_directories(journal_dir());
    struct leftover {
        const char* what;
        std::string bytes;
        int minutes_old;
        bool removed;
    };
    std::string saved_as_is =
        crafted(ended_here(), subject, {1, 7}, {{op_kind::chars, 1, 0, 0, "typed"}});
    put_sum(saved_as_is, journal_record_type::saving, file);
    std::string remains;
    put_magic(remains);
    const leftover leftovers[] = {
        {"no change", crafted(ended_here(), subject, file, {}), 0, true},
        {"saved just what the file holds", saved_as_is, 0, true},
        {"the remains of one, old", remains, 2, true},
        {"the remains of one, new", remains, 0, false},
    };
    for (const leftover& l : leftovers) {
        SCOPED_TRACE(l.what);
        const std::string name = journal_stem(subject) + ".mj";
        write("state/mivo/" + name, l.bytes, 0600);
        const auto then = fs::file_time_type::clock::now() - std::chrono::minutes(l.minutes_old);
        fs::last_write_time(journal_dir() + "/" + name, then);
        auto h = open({subject});
        EXPECT_EQ(h->message(), " File Loaded - OK");
        // The editor's own journal may take the name once it is free.
        EXPECT_EQ(journal_bytes(name) == l.bytes, !l.removed);
        EXPECT_TRUE(journals("kept").empty());
        h.reset();
        fs::remove_all(journal_dir());
        fs::create_directories(journal_dir());
    }
}

// A power cut may cut the journal anywhere in what was written last: every
// whole change before the cut comes back, and nothing fails.
TEST_F(Journal, AJournalCutAtEveryByteOfItsLastRecordsGivesBackEveryWholeChange) {
    write("notes.txt", "line\n");
    struct snapshot {
        std::size_t journal_size;
        std::vector<std::string> text;
    };
    std::vector<snapshot> after_key;
    std::string name;
    {
        auto h = open({path("notes.txt")});
        name = journals()[0];
        after_key.push_back({journal_bytes(name).size(), buffer_lines(h->ed)});
        const std::vector<int> keys = {'a', 'b', key::enter, 'c', key::backspace, key::backspace};
        for (int code : keys) {
            h->keys({code});
            after_key.push_back({journal_bytes(name).size(), buffer_lines(h->ed)});
        }
    }
    const std::string whole = journal_bytes(name);
    ASSERT_EQ(whole.size(), after_key.back().journal_size);
    for (std::size_t cut = after_key[after_key.size() - 4].journal_size; cut <= whole.size();
         ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        fs::remove_all(journal_dir());
        fs::create_directories(journal_dir());
        write("state/mivo/" + name, whole.substr(0, cut), 0600);
        std::size_t keys_kept = 0;
        while (keys_kept + 1 < after_key.size() && after_key[keys_kept + 1].journal_size <= cut)
            ++keys_kept;
        auto h = start_over({path("notes.txt")});
        ASSERT_EQ(h->message(), recover_question);
        h->type("y");
        // A cut inside a record is said, with the bytes it cost.
        const std::size_t lost = cut - after_key[keys_kept].journal_size;
        EXPECT_EQ(h->message(),
                  lost == 0 ? recovered
                            : " Unsaved Work Recovered up to a Cut in Its Journal - Bytes Lost: " +
                                  std::to_string(lost));
        EXPECT_EQ(buffer_lines(h->ed), after_key[keys_kept].text);
    }
}

// A large text's checksum is taken a part at a wait; a key that comes
// meanwhile is made at once, and the checksum then taken after it is what a
// replay checks its changes against.
TEST_F(Journal, ALargeTextIsSummedInPartsAndAKeyBetweenThemIsKept) {
    std::string lines;
    for (int i = 0; i < 200'000; ++i) lines += "line " + std::to_string(i) + "\n";
    write("big.txt", lines);
    {
        auto h = open({path("big.txt")});
        EXPECT_TRUE(journals().empty());  // one part summed, more to come
        h->type("x");
        for (int part = 0; part < 4; ++part) quiet(*h);
        ASSERT_EQ(journals().size(), 1u);
        const std::string bytes = journal_bytes(journals()[0]);
        const read_journal j = read_journal_bytes(bytes);
        ASSERT_EQ(j.records.size(), 2u);
        EXPECT_EQ(j.records[0].type, journal_record_type::change);
        EXPECT_EQ(j.records[1].text, sum_of_text(*h->ed.cur_buffer()));
    }
    auto h = start_over({path("big.txt")});
    h->type("y");
    EXPECT_EQ(h->message(), recovered);
    EXPECT_EQ(h->trimmed(0), "xline 0");
}

TEST_F(Journal, AChangeThatDoesNotFitStopsTheReplayThereAndKeepsTheJournal) {
    write("notes.txt", "alpha\n");
    const std::string subject = path("notes.txt");
    leave_journal(subject, crafted(ended_here(), subject, loaded_sum(subject),
                                   {{op_kind::chars, 1, 5, 0, "!"},
                                    {op_kind::chars, 9, 0, 0, "nowhere"},
                                    {op_kind::split, 1, 0, 0, {}}}));
    auto h = start_over({subject});
    h->type("y");
    EXPECT_EQ(buffer_lines(h->ed), std::vector<std::string>{"alpha!"});
    ASSERT_EQ(journals("kept").size(), 1u);
    EXPECT_EQ(h->message(), said_with_path(" Journal Did Not Fit - Partly Recovered, Kept In: ",
                                           journal_dir() + "/kept/" + journals("kept")[0]));
}

// Lines keep their own ends through a journal: a split that ends its first
// part as its line did, a line end set where there was none, a link of lines
// each with its end, a join that keeps the end of the line joined.
TEST_F(Journal, ChangesWithLineEndsComeBackByteForByte) {
    write("notes.txt", "one\r\ntwo\nthree");
    const std::string subject = path("notes.txt");
    const auto end_code = [](line_end end) { return static_cast<std::int32_t>(end); };
    std::string linked;
    for (const auto& [text, end] : {std::pair{std::string("four"), line_end::lf}, {"five", line_end::none}}) {
        const auto length = static_cast<std::uint32_t>(text.size());
        linked.append(reinterpret_cast<const char*>(&length), 4);
        linked += static_cast<char>(end);
        linked += text;
    }
    leave_journal(subject, crafted(ended_here(), subject, loaded_sum(subject),
                                   {{op_kind::split, 1, 2, end_code(line_end::crlf), {}},
                                    {op_kind::end, 4, 0, end_code(line_end::crlf), {}},
                                    {op_kind::link, 5, 0, 2, linked},
                                    {op_kind::join, 3, 0, 0, {}}}));
    auto h = start_over({subject});
    h->type("y");
    EXPECT_EQ(h->message(), recovered);
    h->keys({key::alt_f2});
    EXPECT_EQ(h->message(), " File Saved - OK");
    EXPECT_EQ(read("notes.txt"), "on\r\ne\r\ntwothree\r\nfour\nfive");
}

// The same written by an editor that was killed: Enter on a CR LF line, on
// the last line that has no end, and a join.
TEST_F(Journal, AKilledSessionsLineEndsComeBackByteForByte) {
    write("notes.txt", "one\r\ntwo\nthree");
    open({path("notes.txt")})->keys({key::end, key::enter, key::ctrl_end, key::end, key::enter, 'x',
                                     key::ctrl_home, key::end, key::del});
    auto h = start_over({path("notes.txt")});
    h->type("y");
    EXPECT_EQ(h->message(), recovered);
    h->keys({key::alt_f2});
    EXPECT_EQ(read("notes.txt"), "one\r\ntwo\nthree\nx");
}

// A journal of the first form ("MIVOJRN1", written before lines kept their
// own ends): the same records, but sums of the lines each with a newline,
// link payloads of lines with a two-byte length and the newline in the
// text, and split records without an end. Its work comes back, each line of
// it ending as the file's lines do.
TEST_F(Journal, AJournalOfTheFirstFormIsStillReplayed) {
    write("notes.txt", "alpha\r\nbeta\r\n");
    const std::string subject = path("notes.txt");
    editor_harness loaded;
    loaded.start({subject});
    const text_sum base = sum_of_text(*loaded.ed.cur_buffer(), true);
    const std::string line = "new\n";
    const auto length = static_cast<std::uint16_t>(line.size());
    const std::string linked = std::string(reinterpret_cast<const char*>(&length), 2) + line;
    std::string bytes = crafted(ended_here(), subject, base,
                                {{op_kind::chars, 1, 0, 0, "X"},
                                 {op_kind::split, 2, 2, 0, {}},
                                 {op_kind::link, 2, 0, 1, linked},
                                 {op_kind::join, 1, 0, 0, {}}});
    bytes.replace(0, first_journal_magic.size(), first_journal_magic);
    leave_journal(subject, bytes);
    auto h = start_over({subject});
    EXPECT_EQ(h->message(), recover_question);
    h->type("y");
    EXPECT_EQ(h->message(), recovered);
    EXPECT_EQ(buffer_lines(h->ed), (std::vector<std::string>{"Xalphanew", "be", "ta"}));
    h->keys({key::alt_f2});
    EXPECT_EQ(read("notes.txt"), "Xalphanew\r\nbe\r\nta\r\n");
}

TEST_F(Journal, AJournalFromAnotherMachineAsksItsOwnQuestion) {
    write("notes.txt", "alpha\n");
    const std::string subject = path("notes.txt");
    process_identity elsewhere = this_process();
    elsewhere.host += "-other";
    leave_journal(subject, crafted(elsewhere, subject, loaded_sum(subject), {{op_kind::chars, 1, 0, 5, "omega"}}));
    auto h = start_over({subject});
    EXPECT_EQ(h->message(), " Unsaved Work From a Mivo on Another Machine - Recover ? (Y/N)");
    h->type("y");
    EXPECT_EQ(buffer_lines(h->ed), std::vector<std::string>{"omega"});
}

TEST_F(Journal, ARenamedBufferComesBackUnderItsNewName) {
    write("notes.txt", "alpha\n");
    {
        auto h = open({path("notes.txt")});
        h->keys({key::alt_r});
        h->type(path("renamed.txt"));
        h->keys({key::enter});
        h->type("more ");
    }
    auto h = start_over({path("notes.txt")});
    h->type("y");
    EXPECT_EQ(file_of(*h->ed.cur_buffer()).name, path("renamed.txt"));
    EXPECT_EQ(buffer_lines(h->ed), std::vector<std::string>{"more alpha"});
}

TEST_F(Journal, UnnamedWorkComesBackToo) {
    const std::string before = fs::current_path();
    fs::create_directories(path("work"));
    fs::current_path(path("work"));
    open({})->type("x unnamed");
    auto h = start_over({});
    h->type("y");
    EXPECT_EQ(buffer_lines(h->ed), std::vector<std::string>{"x unnamed"});
    fs::current_path(before);
}

TEST_F(Journal, AStateDirectoryOthersMayWriteIsRefusedAndTheUserTold) {
    fs::create_directories(journal_dir());
    chmod(journal_dir().c_str(), 0777);
    write("notes.txt", "alpha\n");
    auto h = std::make_unique<editor_harness>();
    EXPECT_EQ(h->ed.journals.use_directory(journal_dir()), state_directory_status::open_to_others);
    h->start({path("notes.txt")});
    EXPECT_EQ(h->message(), " Work NOT Journaled: State Directory Unsafe or Disk Full");
    h->type("x");
    quiet(*h);
    EXPECT_TRUE(journals().empty());
}

// A save killed before its rename leaves its temporary file beside the
// file: the next open names it.
TEST_F(Journal, ASaveKilledBeforeItsRenameLeavesNoTemporaryUnmentioned) {
    write("notes.txt", "alpha\n");
    write(".notes.txt.mivo-Ab12Cd", "alp");
    auto h = open({path("notes.txt")});
    EXPECT_EQ(h->message(), said_with_path(" A Save Was Interrupted - Its Unfinished File Is Left: ",
                                           path(".notes.txt.mivo-Ab12Cd")));
}

TEST_F(Journal, WithoutAnyStateDirectoryTheRowSaysSo) {
    write("notes.txt", "alpha\n");
    auto h = std::make_unique<editor_harness>();
    EXPECT_EQ(h->ed.journals.use_directory(""), state_directory_status::no_place);
    h->start({path("notes.txt")});
    EXPECT_EQ(h->message(), " Work NOT Journaled: No State Directory (XDG_STATE_HOME, HOME)");
}

// A hang-up writes a recovery file only for work not saved since.
TEST_F(Journal, AHangUpAfterASaveWritesNoRecoveryFile) {
    write("notes.txt", "alpha\n");
    editor_harness h;
    h.start({path("notes.txt")});
    h.type("x");
    h.keys({key::alt_f2});
    EXPECT_TRUE(save_unsaved_buffers(h.ed.files).empty());
    EXPECT_FALSE(exists("notes.txt.save"));
    h.type("y");
    const auto outcomes = save_unsaved_buffers(h.ed.files);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].written, path("notes.txt.save"));
    EXPECT_EQ(read("notes.txt.save"), "xyalpha\n");
}

}  // namespace
}  // namespace mivo::testing
