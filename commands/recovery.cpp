#include "commands/recovery.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/positions.h"
#include "core/messages.h"
#include "core/prompt.h"
#include "core/video.h"
#include "editor/editor.h"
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
    const std::size_t room = screen_cols - 1 > text.size() ? screen_cols - 1 - text.size() : 0;
    text +=
        path.size() <= room ? path : "..." + path.substr(path.size() - (room > 3 ? room - 3 : 0));
    show_message_text(ed, text.c_str());
}

void set_aside(editor& ed, const found_journal& found, msg said) {
    const std::string where = keep_aside(ed.journals, found);
    show_message_with(ed, said,
                      where.empty() ? ed.journals.directory_path() + "/" + found.name : where);
}

// The question about one journal; true when its work was taken (the
// buffer's own journal has then begun).
bool offer(editor& ed, const std::string& subject, const found_journal& found) {
    edit_buffer& b = *ed.cur_buffer();
    // What the question is about is on the screen.
    draw_window(ed, ed.current_window());
    draw_status_line(ed);
    hide_cursor(ed);
    const bool elsewhere = found.what == found_journal::kind::from_elsewhere;
    if (!ask_yes(ed, elsewhere ? msg::journal_recover_elsewhere : msg::journal_recover)) {
        set_aside(ed, found, msg::journal_kept);
        return false;
    }
    // The changes are recorded again as they are made: into the journal
    // that goes on as the buffer's own.
    ed.journals.begin(b, subject, sum_of_text(b));
    replay_outcome result;
    {
        const undo_group one_step(ed.store);
        result = replay_journal(ed.store, b, found.journal);
    }
    if (result.applied > 0) {
        go_to_line(ed, result.end_no);
        ed.view().cur_index = text_index(std::min(result.end_index, end_index(ed.view().cur_line)));
        place_at_index(ed);
    }
    ed.redraw_all = true;
    if (!result.whole) {
        set_aside(ed, found, msg::journal_partly_recovered);
        return true;
    }
    // The old journal goes only once the new one holds its work on the disk.
    if (ed.journals.write_out(b)) remove_journal(ed.journals, found);
    show_message(ed, msg::journal_recovered);
    return true;
}

}  // namespace

void start_journal(editor& ed) {
    journal_keeper& keeper = ed.journals;
    if (!keeper.keeping()) {
        if (keeper.refused()) show_message(ed, msg::journal_not_kept);
        return;
    }
    edit_buffer& b = *ed.cur_buffer();
    const std::string subject = recovery_subject(b, ed.start_dir);
    const std::vector<found_journal> found = survey_journals(keeper, subject, b);
    bool in_use = false, began = false;
    for (const found_journal& journal : found) {
        switch (journal.what) {
        case found_journal::kind::in_use: in_use = true; break;
        case found_journal::kind::out_of_date:
            set_aside(ed, journal, msg::journal_out_of_date);
            // A save in place that was killed changed the file: where its
            // old text is matters more than where the journal went.
            if (ed.io_msg == msg::interrupted_save_copy)
                show_message_with(ed, msg::interrupted_save_journal_kept, ed.io_detail);
            break;
        case found_journal::kind::recoverable:
        case found_journal::kind::from_elsewhere:
            // Asked about in turn, the most recent first, until one is taken.
            if (!began) began = offer(ed, subject, journal);
            break;
        }
    }
    if (!began) keeper.begin(b, subject);
    if (in_use && b.file_name != "NEWFILE") show_message(ed, msg::journal_in_use);
}

}  // namespace mivo
