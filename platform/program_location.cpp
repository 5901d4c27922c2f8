/*
 * Finds the running executable's directory by cutting the last component off the path the system
 * reports; an empty result means no usable path.
 */
#include "platform/program_location.h"

#include <climits>
#include <cstdint>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace mivo {

namespace {

std::string executable_path() {
#if defined(__APPLE__)
    char raw[PATH_MAX];
    std::uint32_t size = sizeof raw;
    if (_NSGetExecutablePath(raw, &size) != 0) return {};
    char resolved[PATH_MAX];
    return realpath(raw, resolved) ? std::string(resolved) : std::string(raw);
#else
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink adds no terminator, so the length must come from n.
    return std::string(path, static_cast<std::size_t>(n));
#endif
}

}  // namespace

std::string executable_directory() {
    const std::string path = executable_path();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // For /a the slash is at 0, where substr would give an empty string.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace mivo
