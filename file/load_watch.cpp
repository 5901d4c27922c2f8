/*
 * Polls clock and keyboard between reads of a load, remembering a stop once given.
 */
#include "file/load_watch.h"

#include <string>

#include "core/console.h"
#include "core/messages.h"

namespace mivo {

load_watch::load_watch(console& con, std::int64_t patience_ms)
    : con_(con), start_ms_(con.pc.monotonic_ms()), patience_ms_(patience_ms) {}

bool load_watch::stop_now(std::uint64_t bytes) {
    // Later calls repeat the answer without taking a second key.
    if (stopped_) return true;
    if (con_.pc.monotonic_ms() - start_ms_ < patience_ms_) return false;
    // Whole megabytes, redrawn only on a change: 3,500,000 bytes give 3; below 1,048,576 the count
    // stays 0 and nothing shows.
    if (const std::uint64_t mb = bytes >> 20; mb != shown_mb_) {
        shown_mb_ = mb;
        show_message(con_, msg::loading_file, std::to_string(mb) + " MB - A Key Stops It");
    }
    if (!con_.pc.key_waiting()) return false;
    con_.pc.read_key();  // taken from the machine itself: no macro records it
    stopped_ = true;
    return true;
}

}  // namespace mivo
