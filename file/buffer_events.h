// A buffer's life as events, told to whatever follows buffers (the journal
// of unsaved work, each buffer's .editorconfig settings, the recovery files,
// the offer of an ended session's work). Each event is raised in one place,
// editor/buffer_life.cpp, which every way of opening, naming, saving and
// closing a buffer goes through, so that none can leave a listener behind:
//
//   made ─► loaded ─► opened ─┬─► renamed ───────────┐
//          (its own   (its    ├─► saving ─► saved ────┤ ... ─► closed
//           file      first   │                       │        (about to be freed)
//           read)     text in,└───────────────────────┘
//                     shown)      when the editor ends with it open:
//                                   abandoned (Alt-X answered Y: its edits given up)
//                                   ending (once, for all buffers: asked or told to end)
//
// A buffer opened without a file of its own (Alt-F3, a NEWFILE, standard
// input) is opened without being loaded. Listeners are told in the order
// they were added; the hub owns those it is given to keep.
#pragma once

#include <memory>
#include <vector>

namespace mivo {

struct edit_buffer;

// How the editor ends.
enum class editor_end {
    asked,  // by the user: Alt-X, Ctrl-C, the last buffer closed (and any editor a program ends)
    told,   // from outside, with no key to ask: a hang-up, SIGTERM
};

class buffer_listener {
public:
    virtual ~buffer_listener() = default;
    // The buffer has read its own file, or found none under its name: its
    // text stands for that file from now on.
    virtual void loaded(edit_buffer&) {}
    // The new buffer has its first text (its file's, standard input's, or
    // one empty line under its name), is in the current window, and the
    // screen says how its opening went.
    virtual void opened(edit_buffer&) {}
    // The buffer took a new name (its file record says which).
    virtual void renamed(edit_buffer&) {}
    // The buffer is about to be written to its own file, and has just been.
    virtual void saving(edit_buffer&) {}
    virtual void saved(edit_buffer&) {}
    // The buffer is about to be freed.
    virtual void closed(edit_buffer&) {}
    // The user gave up the buffer's edits, and the editor ends.
    virtual void abandoned(edit_buffer&) {}
    // The editor ends with these buffers (a list, text/store.h) still open.
    virtual void ending(editor_end, const edit_buffer* /*buffers*/) {}
};

class buffer_events {
public:
    buffer_events() = default;
    buffer_events(const buffer_events&) = delete;
    buffer_events& operator=(const buffer_events&) = delete;

    // Tells `listener`, which outlives the hub, of every event from now on.
    void listen(buffer_listener& listener);
    // The same for a listener the hub keeps.
    void keep(std::unique_ptr<buffer_listener> listener);
    // The editor's end has been told: nothing is told after it.
    bool ended() const { return ended_; }

private:
    // The only place that raises the events.
    friend struct buffer_life;

    template <typename Event>
    void tell(Event event) {
        if (ended_) return;
        for (buffer_listener* listener : listeners_) event(*listener);
    }
    void end(editor_end how, const edit_buffer* buffers);

    std::vector<buffer_listener*> listeners_;
    std::vector<std::unique_ptr<buffer_listener>> kept_;
    bool ended_ = false;
};

}  // namespace mivo
