// A temporary directory of a test's own (removed afterwards, with all that is
// in it), and reading a file back whole. Header-only, so that the end-to-end
// tests, which link no test support, share it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mivo::testing {

class scratch_dir {
public:
    explicit scratch_dir(const std::string& prefix = "mivo-scratch") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~scratch_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    std::string path;  // empty when the directory could not be made
};

// A file's bytes, whole ("" when it cannot be read).
inline std::string read_file(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace mivo::testing
