// The undo history: every buffer keeps the changes made to it, grouped into
// steps, as two change logs (text/change_log.h): the steps to undo and the
// steps undone that can be redone.
//
// The text primitives record every change they make (the record_* calls
// below, made by text/change.cpp only), so any command is undoable without
// code of its own. Which step a change belongs to is the step clock's
// business: the command loop moves it on for every command as the user sees
// it, and code that turns many keys into one command (a macro playback, a
// paste) holds it still meanwhile.
//
// Memory: the history is counted against the memory budget. It is the first
// thing given back when memory runs short (text/history.cpp registers itself
// as the budget's reclaimer): the oldest steps of all buffers go first, and
// the history alone never makes a change fail.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/change_log.h"

namespace mivo {

struct editor;
struct edit_buffer;
struct line_chain;

struct history {
    change_log undo;
    change_log redo;
};

// Which step changes are recorded into now.
struct step_clock {
    enum class replay : std::uint8_t { none, undoing, redoing };

    std::uint64_t serial = 1;
    int holds = 0;                        // above 0: no new step is begun
    replay replaying = replay::none;      // while an undo or redo is carried out
    const edit_buffer* run_buffer = nullptr;  // the run of typing the step is
    std::int32_t run_line = 0;                // (null: the step is no typing),
    int run_index = 0;                        // and where its next character goes

    // Keeps every change until the matching release in the step open now.
    void hold() { ++holds; }
    void release() {
        if (holds > 0) --holds;
    }
    bool held() const { return holds > 0; }
    void next_step() { ++serial; }
};

// ---- recording (text/change.cpp) ----
// Characters `removed` at index `at` of line no gave way to `inserted` ones.
void record_chars(editor& ed, edit_buffer& b, std::int32_t no, int at, std::string_view removed,
                  int inserted);
void record_split(editor& ed, edit_buffer& b, std::int32_t no, int at);
// Line no took the next line, its newline having stood at `at`.
void record_join(editor& ed, edit_buffer& b, std::int32_t no, int at);
void record_link(editor& ed, edit_buffer& b, std::int32_t no, std::int32_t count);
// The chain's lines left the buffer from line no on.
void record_unlink(editor& ed, edit_buffer& b, std::int32_t no, const line_chain& chain);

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
replay_result replay_step(editor& ed, edit_buffer& b, bool undoing, replay_spot& spot);

// ---- the history as a whole ----
void clear_history(editor& ed, edit_buffer& b);
std::size_t history_bytes(const edit_buffer& b);
// Makes the history the budget's reclaimer (once, at the editor's start).
void lend_history_to_budget(editor& ed);

}  // namespace mivo
