// A temporary directory of a test's own (removed afterwards), and reading a
// file back whole.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mivo::e2e {

// The directory lives as long as the object, which cannot be copied because the first copy
// destroyed would delete it under the other.
class scratch_dir {
public:
    explicit scratch_dir(const std::string& prefix = "mivo-scratch") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        // mkdtemp writes the real name over the X's in pattern. On failure path is empty, so check
        // it before building file names from it.
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~scratch_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    std::string path;
};

inline std::string slurp(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace mivo::e2e
