#include "platform/process_identity.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mivo {

namespace {

std::string first_line_of(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Field 22 of /proc/PID/stat: the process's start in clock ticks since boot.
// The command name (field 2) may hold spaces and parentheses, so the fields
// are counted from the last ')'.
std::uint64_t start_ticks(std::int64_t pid) {
    const std::string stat = first_line_of("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int n = 3; n < 22 && fields >> field; ++n) {
    }
    std::uint64_t ticks = 0;
    return fields >> ticks ? ticks : 0;
}

std::string host_name() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace

process_identity this_process() {
    process_identity self;
    self.host = host_name();
    self.boot = first_line_of("/proc/sys/kernel/random/boot_id");
    self.pid = getpid();
    self.start = start_ticks(self.pid);
    return self;
}

process_state state_of(const process_identity& other, const process_identity& self) {
    if (other.host != self.host) return process_state::unknown;
    if (!other.boot.empty() && !self.boot.empty() && other.boot != self.boot)
        return process_state::ended;  // the machine started again since
    if (other.pid <= 0 || other.pid > INT_MAX) return process_state::ended;
    if (kill(static_cast<pid_t>(other.pid), 0) != 0 && errno == ESRCH) return process_state::ended;
    // The number may have gone to a process started since.
    if (other.start != 0) {
        const std::uint64_t now = start_ticks(other.pid);
        if (now != 0 && now != other.start) return process_state::ended;
    }
    return process_state::running;
}

}  // namespace mivo
