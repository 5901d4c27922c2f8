// Drives a real editor on the headless machine: keys in, screen out.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_machine.h"
#include "shell/editor.h"

namespace mivo::testing {

class editor_harness {
public:
    explicit editor_harness(int rows = pc_rows, int mode = 3, std::uint64_t memory = 64ull << 20);

    // Start-up with these file names, then the loop until the script runs out.
    void start(const std::vector<std::string>& file_names = {});
    // Queues key codes (as the editor's key codes) and runs until they are used.
    void keys(std::initializer_list<int> codes);
    // Queues typed characters and runs.
    void type(std::string_view text);
    // Runs until the script runs out or the editor ends.
    void run();

    std::string row(int r) const { return pc.row_text(r); }
    cell at(int r, int c) const { return pc.at(r, c); }
    std::string message_row() const { return row(ed.geometry.rows - 2); }
    std::string status_row() const { return row(ed.geometry.rows - 1); }
    // The row's text with trailing blanks removed.
    std::string trimmed(int r) const;
    bool finished() const { return finished_; }

    headless_machine pc;
    editor ed;

private:
    enum class phase { fresh, running, finished } phase_ = phase::fresh;
    std::vector<std::string> file_names_;
    bool finished_ = false;
};

}  // namespace mivo::testing
