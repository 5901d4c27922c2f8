// The file calls of an editor under test, with faults put in: the call
// numbered n fails (ENOSPC, EIO, EINTR, a short write) or ends the process
// there, as kill -9 would; a file system can lack fallocate, and a directory
// can stand for a disk that fills up. Every call is counted and logged, so a
// test can first run an operation as it is, then once for each call it made,
// failing that call.
//
//   failing_file_io io;
//   h.pc.use_files(io);           // the editor's machine makes its calls here
//   io.fail_call(3, failing_file_io::fault::error, ENOSPC);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace mivo::testing {

class failing_file_io final : public file_io {
public:
    enum class fault { none, error, short_write, end_process };

    // The call numbered n (from 1, in the order made, retries included) gets
    // `what`; `error` is the errno of fault::error.
    void fail_call(int n, fault what, int error = 0);
    // Every fallocate answers EOPNOTSUPP, as on ext2, vfat and many network
    // file systems.
    bool no_fallocate = false;
    // The files under `directory` share `bytes` of room for growing: a write
    // past their ends takes what is left and writes what fits, and the next
    // fails with ENOSPC; overwriting what a file already holds takes none.
    void fill_after(const std::string& directory, std::uint64_t bytes);

    int calls() const { return static_cast<int>(log_.size()); }
    // The call the fault was put on, once it has been made.
    std::optional<call> failed() const {
        if (fail_at_ < 1 || fail_at_ > calls()) return std::nullopt;
        return log_[static_cast<std::size_t>(fail_at_ - 1)];
    }
    const std::vector<call>& log() const { return log_; }

protected:
    outcome before(const request& r) override;

private:
    std::string path_of(const request& r) const;

    std::vector<call> log_;
    int fail_at_ = 0;
    fault what_ = fault::none;
    int error_ = 0;
    std::string full_directory_;
    std::uint64_t room_ = 0;
};

// A fault's name for a test's report.
const char* fault_name(failing_file_io::fault what, int error);
const char* call_name(file_io::call what);

}  // namespace mivo::testing
