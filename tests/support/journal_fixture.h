// Editors whose journals go into the test's own state directory
// (state/mivo in the test's directory), and what is found there.
//
//   auto h = open({path("notes.txt")});   // started, after a quiet wait
//   h->type("x");
//   h.reset();                            // ended without a save: kept
//   auto later = start_over({path("notes.txt")});   // asks about it
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/editor_harness.h"
#include "support/file_fixture.h"

namespace mivo::testing {

class journal_test : public file_test {
protected:
    std::string journal_dir() const { return path("state/mivo"); }

    // An editor whose journals go into the test's state directory, started
    // on the files: at its first question or message.
    std::unique_ptr<editor_harness> start_over(const std::vector<std::string>& files) const;
    // The same, left after a wait in which nothing happened (its journals
    // are then made).
    std::unique_ptr<editor_harness> open(const std::vector<std::string>& files) const;
    // A journal left for `subject` in the state directory, as an ended editor leaves it.
    void leave_journal(const std::string& subject, const std::string& bytes) const;
    // A wait for a key in which nothing happens.
    static void quiet(editor_harness& h);

    // The journals in the state directory (or in its folder `folder`), sorted.
    std::vector<std::string> journals(const std::string& folder = "") const;
    std::string journal_bytes(const std::string& name) const { return read("state/mivo/" + name); }
    std::size_t changes_in(const std::string& name) const;
    std::size_t changes_kept() const;
};

}  // namespace mivo::testing
