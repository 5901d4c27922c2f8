/*
 * Starts editors on a journal directory inside the test's own, and reads back what they leave
 * there. A test can plant a journal or let an editor make one, then start another editor on the
 * same files and count the journals and their changes.
 */
#include "support/journal_fixture.h"

#include <algorithm>
#include <filesystem>

#include "file/journal.h"
#include "file/journal_format.h"

namespace mivo::testing {

namespace fs = std::filesystem;

std::unique_ptr<editor_harness> journal_test::start_over(const std::vector<std::string>& files) const {
    auto h = std::make_unique<editor_harness>();
    // Set before start, which already looks for journals to ask about.
    h->ed.journals.use_directory(journal_dir());
    h->start(files);
    return h;
}

std::unique_ptr<editor_harness> journal_test::open(const std::vector<std::string>& files) const {
    auto h = start_over(files);
    quiet(*h);
    return h;
}

void journal_test::leave_journal(const std::string& subject, const std::string& bytes) const {
    // write does not create missing parent directories.
    fs::create_directories(journal_dir());
    write("state/mivo/" + journal_stem(subject) + ".mj", bytes, 0600);
}

void journal_test::quiet(editor_harness& h) {
    h.pc.push_pause();
    h.run();
}

std::vector<std::string> journal_test::journals(const std::string& folder) const {
    std::vector<std::string> names;
    const fs::path dir = fs::path(journal_dir()) / folder;
    // The directory may not exist yet; that counts as no journals.
    if (!fs::exists(dir)) return names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".mj") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::size_t journal_test::changes_in(const std::string& name) const {
    const std::string bytes = journal_bytes(name);
    return read_journal_bytes(bytes).changes;
}

std::size_t journal_test::changes_kept() const {
    std::size_t changes = 0;
    // Takes the top directory only, so journals in its subfolders add nothing.
    for (const std::string& name : journals()) changes += changes_in(name);
    return changes;
}

}  // namespace mivo::testing
