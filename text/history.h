// The undo history: every buffer keeps the changes made to it, grouped into
// steps, as two change logs (text/change_log.h): the steps to undo and the
// steps undone that can be redone.
//
// The text primitives record every change they make (the record_* calls
// below, made by text/change.cpp only), so any command is undoable without
// code of its own. Which step a change belongs to is the business of undo
// groups: the command loop opens one for every command as the user sees it,
// and code that turns many keys into one command (a macro playback, a paste)
// opens one around them; a group opened inside another joins its step.
//
// Memory: the history is counted against the memory budget. It is the first
// thing given back when memory runs short (text/history.cpp registers itself
// as the budget's reclaimer): the oldest steps of all buffers go first, and
// the history alone never makes a change fail.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/change_log.h"
#include "text/line_end.h"

namespace mivo {

struct edit_buffer;
struct text_store;

struct history {
    change_log undo;
    change_log redo;
};

// Which step changes are recorded into now (the store's `steps`).
struct undo_steps {
    enum class replay : std::uint8_t { none, undoing, redoing };

    std::uint64_t serial = 1;        // the newest step's
    int open_groups = 0;
    replay replaying = replay::none;  // while an undo or redo is carried out
};

// Opens an undo step for as long as it lives: every change made meanwhile is
// taken back by one undo. A group opened while another is open joins its
// step, and so does one that continues the step before (a run of typing that
// goes on where it stopped).
class undo_group {
public:
    enum class start : std::uint8_t { new_step, continue_last };

    explicit undo_group(text_store& store, start how = start::new_step);
    ~undo_group();
    undo_group(const undo_group&) = delete;
    undo_group& operator=(const undo_group&) = delete;

private:
    undo_steps& steps_;
};

// ---- recording (text/change.cpp) ----
// Characters `removed` at index `at` of line no gave way to `inserted` ones.
void record_chars(text_store& store, edit_buffer& b, std::int32_t no, int at, std::string_view removed,
                  int inserted);
void record_split(text_store& store, edit_buffer& b, std::int32_t no, int at);
// Line no took the next line, its end (`first_end`) having stood at `at`.
void record_join(text_store& store, edit_buffer& b, std::int32_t no, int at, line_end first_end);
// Line no's end was `was`.
void record_end(text_store& store, edit_buffer& b, std::int32_t no, line_end was);
void record_link(text_store& store, edit_buffer& b, std::int32_t no, std::int32_t count);
// `count` lines left the buffer from line no on; `texts` as line_texts gives them.
void record_unlink(text_store& store, edit_buffer& b, std::int32_t no, std::string_view texts, std::int32_t count);

// ---- undoing and redoing ----
enum class replay_result { done, nothing, no_memory };

// Where the last change carried out stands: for an undo the start of the
// earliest change of the step, for a redo the end of its latest.
struct replay_spot {
    std::int32_t no = 1;
    int index = 0;
};

// Takes back the newest step of b (undoing) or does the newest undone step
// again. On no_memory what could be done is done, and the rest stays in the
// history to be tried again.
replay_result replay_step(text_store& store, edit_buffer& b, bool undoing, replay_spot& spot);

// ---- the history as a whole ----
void clear_history(text_store& store, edit_buffer& b);
std::size_t history_bytes(const edit_buffer& b);
// Makes the history the budget's reclaimer (once, when the store is made).
void lend_history_to_budget(text_store& store);

}  // namespace mivo
