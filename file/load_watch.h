// A load that runs long shows how far it got and gives up at a key: a file on
// a slow disk, or an endless one, must not hold the editor. Until the load
// has run `patience` it is not looked at all, so that keys typed ahead of a
// short load (the usual case, and every macro) are carried out after it as
// always. Only the thread that runs the load may ask.
#pragma once

#include <cstdint>

namespace mivo {

struct console;

class load_watch {
public:
    load_watch(console& con, std::int64_t patience_ms);

    // Whether to stop now, `bytes` read so far: a key is waiting (it is
    // taken) once the load has run its patience; meanwhile the message row
    // says how far it got.
    bool stop_now(std::uint64_t bytes);
    bool stopped() const { return stopped_; }

private:
    console& con_;
    std::int64_t start_ms_, patience_ms_;
    std::uint64_t shown_mb_ = 0;
    bool stopped_ = false;
};

}  // namespace mivo
