// After a crash (SIGSEGV and friends) the signal handler writes the work of
// every modified buffer, with async-signal-safe calls only: no allocation, no
// lock, a bounded walk of each chain (which may be damaged), and straight
// into a new file (no temporary that could be left behind):
//
//   beside the file        NAME.save (NAME.save.1 ...), as after a hang-up
//   when that fails        the first of the user's recovery directories
//                          (file/recovery_files.h) that can be made, under
//                          the name a hang-up would give it there
//
// Every write is checked. A file that could not be written whole is renamed
// to its name with ".incomplete" added (or removed, when that name is taken),
// so that a later load never takes a short file for the work, and the next
// place is tried.
#pragma once

#include <string>
#include <vector>

namespace mivo {

struct file_context;

class crash_rescue_plan {
public:
    // Finds the directories now: the handler may not. `files` must outlive
    // the plan.
    explicit crash_rescue_plan(const file_context& files);

    // For signals::set_crash_rescue: `plan` is a crash_rescue_plan.
    static void rescue(void* plan);

private:
    const file_context& files_;
    std::vector<std::string> directories_;
};

}  // namespace mivo
