// Turns arbitrary bytes into a stream of keys for a real editor on the
// headless machine, and checks after every key that every buffer keeps its
// rules (text/buffer_check.h); every few hundred keys each buffer is saved,
// loaded again by a second editor and compared with what the reading rules
// make of the saved bytes.
//
// Every key of the key table (shell/bindings.h) takes part but those that
// leave the editor (Alt-X, Ctrl-C); F2 and F4, which end it with the last
// buffer, only while another buffer is open. Typed text, answers for the dialogs, mouse clicks, clock
// ticks and resizes (some below the smallest height, and of the width on
// today's screen) come in between. Typed names never
// hold '/', so what the editor writes lands in its current directory, the
// scratch directory, unless the picker walks elsewhere: run it where it
// cannot write anything else (run_unprivileged).
//
// Used by the seeded CTest runs and by the libFuzzer target.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace mivo::testing {

class editor_harness;

struct key_stream_options {
    std::uint64_t memory = 64ull << 20;
    int rows = 25;
    std::string directory;      // the editor's current directory (must exist)
    int round_trip_every = 300;  // keys
    bool utf8_text = true;       // else code page 437
    // Journals of unsaved work (in DIRECTORY/.state), and about this many keys
    // between kills: the editor ends between two keys as a kill ends it, a new
    // one opens the start files again, takes every journal's work back and
    // must hold exactly what the killed one held. 0: no journals.
    int kill_every = 0;
    // Today's screen rather than the PC's: as wide as the display, which
    // the resizes then change in width too (from 80 to 199 columns).
    bool todays_screen = false;
};

class key_stream_driver {
public:
    explicit key_stream_driver(key_stream_options options);
    ~key_stream_driver();

    // Runs the keys the bytes decode to. Returns the first fault found, as a
    // sentence ("" when every check held).
    std::string run(std::span<const std::uint8_t> bytes);
    std::uint64_t keys_sent() const { return keys_sent_; }
    std::uint64_t restarts() const { return restarts_; }
    std::uint64_t kills() const { return kills_; }
    std::uint64_t recovered() const { return recovered_; }
    // Work a recovery kept aside (in the state directory's kept folder) with
    // a message, rather than took back.
    std::uint64_t kept_aside() const { return kept_aside_; }

private:
    void restart();
    void start_editor(const std::vector<std::string>& files);
    std::string kill_and_recover();
    std::string state_directory() const { return options_.directory + "/.state/mivo"; }
    std::map<std::string, std::string> journals_kept_aside() const;
    void send(const std::vector<int>& codes, bool typed);
    std::string check_rules();
    std::string round_trip();
    std::string recent() const;  // the last keys sent, for a fault's report

    key_stream_options options_;
    std::unique_ptr<editor_harness> h_;
    std::uint64_t keys_sent_ = 0, restarts_ = 0, kills_ = 0, recovered_ = 0, kept_aside_ = 0;
    int since_round_trip_ = 0, round_trips_ = 0, until_kill_ = 0;
    std::vector<std::string> recent_;
};

// What the driver's editor takes from the budget at start-up.
std::uint64_t start_up_memory();

// A seeded random byte stream.
std::vector<std::uint8_t> random_bytes(unsigned seed, std::size_t count);

// Runs `body` as an unprivileged user (nobody) in a child when we are root,
// in `directory` made theirs; returns what it returned (non-zero: failure),
// or 100 + a code when the child could not be set up or died.
int run_unprivileged(const std::string& directory, const std::function<int()>& body);

}  // namespace mivo::testing
