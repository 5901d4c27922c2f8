// The editor's whole state: one object, so that tests can run many editors
// side by side. Members carry the names the rest of the code knows them by;
// the subsystems are free functions taking the editor, or the smaller object
// they need. It is a text screen (view/text_screen.h, itself a console of
// core/console.h), and gives the console its hooks: the message row of the
// current window, the clock while a key is awaited, and the command a click
// carries out. The pop-ups' frames and the tools' state are its popup_state
// (screen/popup_state.h); what the file layer keeps is its file_state
// (file/file_state.h), and ed.files is what file operations take.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/budget_block.h"
#include "core/console.h"
#include "core/messages.h"
#include "platform/machine.h"
#include "screen/popup_state.h"
#include "text/buffer.h"
#include "text/line_pool.h"
#include "text/store.h"
#include "file/buffer_events.h"
#include "file/emergency_save.h"
#include "file/journal.h"
#include "file/file_state.h"
#include "view/text_screen.h"
#include "view/window.h"

namespace mivo {

// Where a run of typed characters stopped: a typed character that goes on
// from there joins its undo step (null buffer: no run).
struct typing_run_end {
    const edit_buffer* buffer = nullptr;
    std::int32_t line_no = 0;
    text_index index{};
};

struct editor;
using click_command = void (*)(editor& ed, int row, int col);

struct editor : text_screen, popup_state, file_state {
    explicit editor(machine& pc);
    ~editor();
    editor(const editor&) = delete;
    editor& operator=(const editor&) = delete;

    text_store store{budget};  // the buffers, their lines and the undo step recorded
    file_context files{*this, store, *this};  // for loading, saving, printing, macro files
    journal_keeper journals{pc, start_dir};  // the buffers' unsaved work, on disk (file/journal.h)
    recovery_writer recovery_files{files};    // where the work went when told to end (file/emergency_save.h)
    // Each buffer's life, told to all that follows buffers (the journals, the
    // recovery files, the .editorconfig table); raised by editor/buffer_life.h alone.
    buffer_events events;

    // ---- settings (tab width, insert mode and UTF-8 are the console's, the
    // status row's letters the text screen's) ----
    bool snow_check = false;  // Alt-N's: no terminal shows snow, so only its message tells it
    bool clock_on = false;
    bool indent_with_spaces = false;  // MIVO_INDENT=spaces (editor/text_settings.h)
    bool use_editorconfig = true;     // read each file's .editorconfig (editor/file_settings.h)
    // Shown on the message row once start-up is done (a bad line of the
    // settings file); empty: nothing.
    std::string start_note;

    // Copied lines, shared by every buffer (commands/registers.h).
    std::array<line_run, register_count> text_reg;

    // ---- the command loop ----
    bool verbatim_next = false;
    bool quit_requested = false;
    std::optional<undo_group> playback_step;  // open while a macro plays: one undo step
    typing_run_end typing_run;               // where the last typed text left the cursor

    // ---- answers that later prompts offer again ----
    std::string search_text, replace_text;  // the last ones given (empty after Esc)
    // The name last typed for F2's or Alt-F2's naming or for F7's saving of a
    // block: the next prompt for a buffer name (Alt-F3, Alt-R, a naming), a
    // line (Alt-G), a command (F10) or a block's file offers it, and all but
    // those three forget it after use, as do F3, Shift-F3, Ctrl-F9 and Ctrl-V.
    std::string previous_answer;
    // What Alt-M S offers: the start-up directory, then the name of the buffer
    // F2 or Alt-F2 last saved, the name last chosen from Alt-M L's list, or
    // nothing after F3, Shift-F3 or a macro save.
    std::string macro_file_default;
    std::uint64_t searches_missed = 0;  // searches that found nothing (a batch run stops on one)

    // What a click on the screen does (the key bindings set it at start-up;
    // until then a click does nothing).
    click_command click_action = nullptr;

private:
    // The console's way up into this editor.
    struct console_link final : console_hooks {
        explicit console_link(editor& owner) : ed(owner) {}
        int current_message_row() const override;
        void while_idle() override;
        int idle_timeout_ms() override;
        void pointer_clicked(int row, int col) override;
        editor& ed;
    };
    console_link link_{*this};
};

}  // namespace mivo
