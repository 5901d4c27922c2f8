// The console: the machine as every floor sees it, with the state of the
// services on this floor (video, messages, the keyboard and its macro
// recorder, the prompt, the mouse pointer). These services take a console,
// never the editor; the editor derives from it, so that its members keep
// their names (ed.pc, ed.budget, ed.attr_text, ed.macro_reg, ...).
#pragma once

#include <array>
#include <deque>

#include "core/console_hooks.h"
#include "core/geometry.h"
#include "core/keyboard.h"
#include "core/macro_register.h"
#include "core/video.h"
#include "platform/environment.h"
#include "platform/machine.h"
#include "platform/memory_budget.h"
#include "platform/mouse_driver.h"

namespace mivo {

struct console : video_attributes {
    explicit console(machine& pc);
    console(const console&) = delete;
    console& operator=(const console&) = delete;

    machine& pc;
    // Every allocation of editor data is counted here; the floors above hold
    // a reference to it.
    memory_budget budget;
    screen_geometry geometry;

    // ---- video (video_init chooses them for the mode) ----
    int video_mode = 3;
    cursor_shape cursor_normal = 0x0607;
    cursor_shape cursor_insert = 0x0006;

    // How a MIVO_* setting read after the start is looked up (MIVO_PRINTER):
    // the environment, then the settings file, as main sets it.
    env_lookup settings = lookup_environment;

    // ---- settings that the video layer and the prompt read ----
    // MIVO_SCREEN=PC: the PC's 80 columns on any terminal, lines drawn
    // without continuation marks.
    bool pc_screen = false;
    int tab_width = 4;
    bool insert_mode = true;  // the cursor's shape shows it
    // Text of buffers is UTF-8 rather than code page 437 (editor/text_settings.h
    // reads it from the locale or MIVO_CHARSET).
    bool utf8_text = true;

    // ---- the mouse ----
    bool mouse_present = false;
    mouse_driver mouse{pc};  // called only while mouse_present, but for its resets

    // ---- keyboard macros (core/macros.h) ----
    std::array<macro_register, register_count> macro_reg;
    int cur_macro = 0;
    int macro_pos = 0;
    bool macro_recording = false;
    bool macro_playing = false;
    int play_steps = 0;
    // The playback started another (or itself) from a played Alt-digit: the
    // keys of the whole count towards one limit.
    bool play_chained = false;

    // The characters of a pasted run still to be read one by one (by a
    // dialog, or while a macro is recorded: core/keyboard.cpp).
    std::deque<key_event> pasted_chars;

    console_hooks* hooks = nullptr;

    int message_row() const {
        return hooks ? hooks->current_message_row() : geometry.single_bottom_row() - 1;
    }
};

// The width the screen takes on the display as it is now: all of it, or the
// PC's 80 columns under MIVO_SCREEN=PC.
int display_width(const console& con);
// The display offers a usable size other than the screen's (the editor lays
// the screen out again for it).
bool display_size_changed(const console& con);

}  // namespace mivo
