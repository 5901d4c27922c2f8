// The editor's whole state: one object, so that tests can run many editors
// side by side. Members carry the names the rest of the code knows them by;
// the subsystems are free functions taking the editor.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "platform/machine.h"
#include "platform/memory_budget.h"
#include "platform/mouse_driver.h"
#include "screen/calculator.h"
#include "screen/clock.h"
#include "screen/frames.h"
#include "core/geometry.h"
#include "screen/help.h"
#include "core/video.h"
#include "text/buffer.h"
#include "view/line_cells.h"
#include "text/line_pool.h"
#include "text/store.h"
#include "file/parallel_load.h"
#include "view/window.h"

namespace mivo {

// A block taken from the budget for as long as it lives (the 512-byte save
// reserve, the frames' save area).
class budget_block {
public:
    budget_block() = default;
    budget_block(memory_budget& budget, std::size_t bytes);
    ~budget_block();
    budget_block(const budget_block&) = delete;
    budget_block& operator=(const budget_block&) = delete;
    budget_block(budget_block&& other) noexcept;
    budget_block& operator=(budget_block&& other) noexcept;

    bool held() const { return budget_ != nullptr; }
    void release();

private:
    memory_budget* budget_ = nullptr;
    std::size_t bytes_ = 0;
};

inline constexpr int macro_reg_size = 512;
inline constexpr int register_count = 10;

// A keyboard-macro register: macro_reg_size bytes of key codes ended by a 0
// byte, counted against the budget while present.
class macro_register {
public:
    // Makes the register present (zero-filled); false when the budget has no
    // room. A present register stays as it is.
    bool take(memory_budget& budget);
    void release();
    std::uint8_t* get() const { return keys_.get(); }
    explicit operator bool() const { return keys_ != nullptr; }

private:
    std::unique_ptr<std::uint8_t[]> keys_;
    budget_block held_;
};

// Where a run of typed characters stopped: a typed character that goes on
// from there joins its undo step (null buffer: no run).
struct typing_run_end {
    const edit_buffer* buffer = nullptr;
    std::int32_t line_no = 0;
    int index = 0;
};

struct editor : video_attributes {
    explicit editor(machine& pc);
    ~editor();
    editor(const editor&) = delete;
    editor& operator=(const editor&) = delete;

    machine& pc;
    memory_budget budget;
    text_store store{budget};  // the buffers, their lines and the undo step recorded
    split_reading file_split;  // when a file is read on several threads
    screen_geometry geometry;

    // ---- settings ----
    int tab_width = 4;
    bool insert_mode = true;
    bool auto_indent = true;
    bool ignore_case = false;
    bool search_up = false;
    bool snow_check = false;
    bool clock_on = false;
    bool mouse_present = false;
    mouse_driver mouse{pc};  // called only while mouse_present, but for its resets
    // Text of buffers is UTF-8 rather than code page 437 (editor/text_settings.h
    // reads it from the locale or MIVO_CHARSET).
    bool utf8_text = true;
    // Buffers not loaded from a file end their lines with LF rather than the
    // PC's CR LF (MIVO_NEWLINE).
    bool new_lines_lf = true;
    line_cell_cache line_cells;  // UTF-8 rows drawn lately

    // ---- windows (the buffers are the store's) ----
    std::array<edit_window, 2> windows{};
    int cur_window = 0;
    bool split_mode = false;
    // Detached chains of copied lines, shared by every buffer (commands/registers.h).
    std::array<text_line*, register_count> text_reg{};

    // ---- the command loop ----
    bool redraw_all = false;
    bool redraw_pending = false;
    bool verbatim_next = false;
    bool quit_requested = false;
    std::optional<undo_group> playback_step;  // open while a macro plays: one undo step
    typing_run_end typing_run;               // where the last typed text left the cursor

    // ---- keyboard macros ----
    std::array<macro_register, register_count> macro_reg;
    int cur_macro = 0;
    int macro_pos = 0;
    bool macro_recording = false;
    bool macro_playing = false;
    int play_steps = 0;

    // ---- shared answers (a first byte 1 means the prompt was left with Esc) ----
    std::string search_text, replace_text, prompt_buf;
    std::string work_name, picked_name;
    std::string start_dir;
    msg io_msg = msg::help_hint;
    budget_block save_reserve;

    // ---- video ----
    int video_mode = 3;
    cursor_shape cursor_normal = 0x0607;
    cursor_shape cursor_insert = 0x0006;

    // ---- pop-up frames ----
    std::array<popup_frame, frame_count> frames{};
    std::vector<cell> frame_save_area;
    budget_block frame_save_reserve;

    // ---- pop-up tools ----
    help_state help;
    calculator_state calc;
    int ascii_page = 0;

    edit_window& current_window() { return windows[cur_window]; }
    const edit_window& current_window() const { return windows[cur_window]; }
    edit_window& other_window() { return windows[1 - cur_window]; }
    // The current window's view, and the buffer it shows.
    text_view& view() { return windows[cur_window].view; }
    const text_view& view() const { return windows[cur_window].view; }
    edit_buffer* cur_buffer() const { return windows[cur_window].view.buffer(); }
    int message_row() { return current_window().bottom_row - 1; }
};

// The display offers a usable height other than the screen's (view/layout.h
// lays the screen out again for it).
bool display_size_changed(const editor& ed);

}  // namespace mivo
