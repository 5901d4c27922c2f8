// A fresh temporary directory per test, with helpers to put bytes into files
// and read them back, and to run a scenario as an unprivileged user (the
// permission cases mean nothing to root).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_files.h"

namespace mivo::testing {

class file_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, std::string_view bytes, mode_t mode = 0644) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Names in the directory, sorted (no . and ..).
    std::vector<std::string> entries() const;
    const std::string& dir() const { return dir_; }

    // Runs `scenario` without root's privileges (in a child as nobody when
    // we are root). Returns what it returned; 0 is success by convention,
    // other numbers say which check failed.
    int as_unprivileged(const std::function<int()>& scenario) const;
    // Makes the file (or, with "", the directory) belong to that user.
    void give_to_unprivileged(const std::string& name) const;

private:
    std::string dir_;
};

}  // namespace mivo::testing
