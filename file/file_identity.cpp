/*
 * Reduces paths to a form with links resolved, and compares file stamps by the file they denote.
 */
#include "file/file_identity.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace mivo {

namespace {

std::string resolved(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

}  // namespace

std::string real_path(const std::string& path) {
    if (path.empty()) return path;
    if (std::string whole = resolved(path); !whole.empty()) return whole;
    const std::filesystem::path given = std::filesystem::path(path).lexically_normal();
    const std::string name = given.filename().string();
    // A file not yet made has no real path, but its directory may: with /link leading to /data,
    // /link/new.txt becomes /data/new.txt.
    const std::string dir = resolved(given.parent_path().string());
    if (!dir.empty() && !name.empty() && name != "." && name != "..")
        return dir == "/" ? "/" + name : dir + "/" + name;
    return given.string();
}

bool same_inode(const file_stamp& a, const file_stamp& b) {
    // Inode numbers are unique only within a device, and two absent files do not count as the
    // same.
    return a.state == file_stamp::kind::present && b.state == file_stamp::kind::present &&
           a.device == b.device && a.inode == b.inode;
}

}  // namespace mivo
