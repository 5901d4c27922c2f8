#include "support/editor_harness.h"

#include "shell/command_loop.h"

namespace mivo::testing {

editor_harness::editor_harness(int rows, int mode, std::uint64_t memory)
    : pc(rows, mode, memory), ed(pc) {}

void editor_harness::start(const std::vector<std::string>& file_names) {
    file_names_ = file_names;
    run();
}

void editor_harness::keys(std::initializer_list<int> codes) {
    for (int code : codes) pc.push_code(code);
    run();
}

void editor_harness::type(std::string_view text) {
    pc.push_text(text);
    run();
}

void editor_harness::run() {
    if (finished_) return;
    try {
        if (phase_ == phase::fresh) {
            phase_ = phase::running;
            if (!start_up(ed, file_names_)) {
                pc.release_display();
                finished_ = true;
                return;
            }
        }
        command_loop(ed);
        shut_down(ed);
        finished_ = true;
    } catch (const script_end&) {
        // The editor is waiting for a key the script does not have.
    } catch (const program_exit&) {
        finished_ = true;
    }
}

std::string editor_harness::trimmed(int r) const {
    std::string text = row(r);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace mivo::testing
