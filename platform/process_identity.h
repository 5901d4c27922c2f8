// Which process on which machine: enough for a later process, maybe on
// another machine sharing the same home directory, to tell whether this one
// still runs. A process number alone is not enough: numbers are reused, a
// machine reboots, and another machine has processes of the same numbers.
#pragma once

#include <cstdint>
#include <string>

namespace mivo {

struct process_identity {
    std::string host;  // the machine's name
    std::string boot;  // what tells this boot of the machine from others; empty when unknown
    std::int64_t pid = 0;
    std::uint64_t start = 0;  // when the process started, in clock ticks since boot; 0 when unknown
    friend bool operator==(const process_identity&, const process_identity&) = default;
};

process_identity this_process();

enum class process_state {
    running,
    ended,
    unknown,  // on another machine: nothing here can tell
};

// Whether the process `other` runs, judged from the process `self`.
process_state state_of(const process_identity& other, const process_identity& self);

}  // namespace mivo
