#include "commands/recovery.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/positions.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "core/video.h"
#include "editor/buffer_life.h"
#include "editor/editor.h"
#include "file/buffer_journal.h"
#include "file/file_identity.h"
#include "file/file_record.h"
#include "file/journal.h"
#include "file/journal_recovery.h"
#include "file/recovery_files.h"
#include "view/status_row.h"
#include "view/window.h"

namespace mivo {

namespace {

// A message followed by a path, as much of its end as the row has room for.
void show_message_with(editor& ed, msg m, const std::string& path) {
    std::string text = message_text(m);
    const auto last = static_cast<std::size_t>(ed.geometry.last_col());
    const std::size_t room = last > text.size() ? last - text.size() : 0;
    text +=
        path.size() <= room ? path : "..." + path.substr(path.size() - (room > 3 ? room - 3 : 0));
    show_message_text(ed, text.c_str());
}

// Moves the journal into kept/; where it is now.
std::string set_aside(editor& ed, const found_journal& found) {
    const std::string where = keep_aside(ed.journals, found);
    return where.empty() ? ed.journals.directory_path() + "/" + found.name : where;
}

// What the survey of a buffer's journals found and did, for the message it leaves.
struct survey_result {
    bool in_use = false;
    bool recovered = false;
    bool said_any = false;  // a message about a journal is on the row
    std::string kept_path;  // where the last journal kept aside went
};

void say(editor& ed, survey_result& r, msg m, const std::string& path) {
    show_message_with(ed, m, path);
    r.said_any = true;
}

// A journal moved into kept/, and the row says so and where.
void say_kept(editor& ed, survey_result& r, msg m, const found_journal& found) {
    r.kept_path = set_aside(ed, found);
    say(ed, r, m, r.kept_path);
}

// The cursor where the last replayed change left off.
void place_after_replay(editor& ed, const replay_outcome& result) {
    if (result.applied == 0) return;
    go_to_line(ed, result.end_no);
    ed.view().cur_index = text_index(std::min(result.end_index, ed.cur_buffer()->length(ed.view().cur_line_no)));
    place_at_index(ed);
}

// The journal's changes made again over the buffer's text, as one undo
// step, recorded by nobody: the journal holds them already and goes on as
// the buffer's own, so that an editor killed during the replay leaves it as
// it was. A change that does not fit ends the replay: the whole journal is
// copied into kept/ first, and the one that goes on is cut where it stopped.
void take_work(editor& ed, found_journal& found, survey_result& r) {
    edit_buffer& b = *ed.cur_buffer();
    const std::string path_before = file_of(b).path;
    replay_outcome result;
    {
        const undo_group one_step(ed.store);
        result = replay_journal(ed.store, b, found.journal);
    }
    // The journal's rename made again: the buffer stands for its new file.
    if (file_of(b).path != path_before) buffer_renamed(ed, b);
    place_after_replay(ed, result);
    ed.redraw_all = true;
    const std::string kept = result.whole ? std::string() : keep_copy(ed.journals, found);
    const std::uint64_t whole = result.whole ? found.journal.complete
                                             : found.journal.records[result.stopped_at].at;
    ed.journals.adopt(b, recovery_subject(b, ed.start_dir),
                      {found.name, *found.journal.origin, whole, found.take_lock()});
    r.recovered = true;
    if (!result.whole) {
        say(ed, r, msg::journal_partly_recovered, kept.empty() ? found.name : kept);
    } else if (found.journal.complete < found.bytes().size()) {
        // The journal ended in a record cut short (a power cut, a full disk).
        show_message_text(ed, (message_text(msg::journal_recovered_cut) +
                               std::to_string(found.bytes().size() - found.journal.complete))
                                  .c_str());
    } else {
        show_message(ed, msg::journal_recovered);
    }
}

// The question about one journal; true when its work was taken.
bool offer(editor& ed, found_journal& found, survey_result& r) {
    // What the question is about is on the screen.
    draw_window(ed, ed.current_window());
    draw_status_line(ed);
    hide_cursor(ed);
    const bool elsewhere = found.what == found_journal::kind::from_elsewhere;
    if (!ask_yes(ed, elsewhere ? msg::journal_recover_elsewhere : msg::journal_recover)) {
        say_kept(ed, r, msg::journal_kept, found);
        return false;
    }
    take_work(ed, found, r);
    return true;
}

// For the current buffer, which has just been opened.
void start_journal(editor& ed) {
    journal_keeper& keeper = ed.journals;
    if (!keeper.keeping()) {
        if (keeper.refused())
            show_message(ed, keeper.status() == state_directory_status::no_place ? msg::journal_no_place
                                                                                  : msg::journal_not_kept);
        return;
    }
    edit_buffer& b = *ed.cur_buffer();
    const bool unnamed = is_unnamed(b);
    const std::string subject = real_path(recovery_subject(b, ed.start_dir));
    std::vector<found_journal> found = survey_journals(keeper, subject, b);
    survey_result r;
    // Every ended journal is asked about in turn, the most recent first,
    // until one is taken; the others then no longer fit the text.
    for (found_journal& journal : found) {
        switch (journal.what) {
        case found_journal::kind::in_use: r.in_use = true; break;
        case found_journal::kind::out_of_date:
            say_kept(ed, r, msg::journal_out_of_date, journal);
            // A save in place that was killed changed the file: where its
            // old text is matters more than where the journal went.
            if (ed.io_msg == msg::interrupted_save_copy)
                say(ed, r, msg::interrupted_save_journal_kept, ed.io_detail);
            break;
        case found_journal::kind::renamed_here:
            // Left where it is: opening the file it was read from offers it.
            say(ed, r, msg::journal_renamed_here, std::string(journal.journal.origin->subject));
            break;
        case found_journal::kind::recoverable:
        case found_journal::kind::from_elsewhere:
            if (!r.recovered)
                offer(ed, journal, r);
            else
                say_kept(ed, r, msg::journal_also_kept, journal);
            break;
        }
    }
    // A save killed before its rename left its temporary file: named, not
    // removed (it may be another editor's save under way).
    if (!r.said_any && !r.recovered && !unnamed)
        for (const std::string& left : unfinished_saves_of(subject))
            say(ed, r, msg::unfinished_save, left);
    if (!r.recovered) {
        // Text that came from standard input is in no file: the journal
        // holds it, from a new buffer's empty line on.
        const bool from_stream = unnamed && !b.pristine();
        const line_end first_end = ed.new_lines_lf ? line_end::lf : line_end::crlf;
        keeper.begin(b, subject, from_stream ? std::optional(sum_of_new_buffer(first_end)) : std::nullopt);
        if (from_stream) keeper.took_text(b);
    }
    // A live editor of the same file is told apart from a journal kept aside
    // just now, whose place is still said.
    if (r.in_use && !unnamed) {
        if (r.kept_path.empty())
            show_message(ed, msg::journal_in_use);
        else
            show_message_with(ed, msg::journal_in_use_and_said, r.kept_path);
    }
}

class ended_work_offer final : public buffer_listener {
public:
    explicit ended_work_offer(editor& ed) : ed_(ed) {}
    void opened(edit_buffer&) override { start_journal(ed_); }

private:
    editor& ed_;
};

}  // namespace

std::unique_ptr<buffer_listener> offer_ended_work(editor& ed) { return std::make_unique<ended_work_offer>(ed); }

}  // namespace mivo
