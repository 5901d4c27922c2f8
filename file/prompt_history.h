// The earlier answers of the prompts, a list for each kind of prompt
// (search texts, replacements, shell commands, file names), newest first,
// with no answer twice, kept in the user's state directory
// (file/state_directory.h) so that they outlive the editor.
//
//   answers(search):  [ "strm" , "TODO" , "(\w+)=(\d+)" , ... ]   at most 300
//                        newest                          oldest
//
// The file, `prompt_history` in the state directory, 0600:
//
//   mivo prompt history 1\n
//   search 4 strm\n            KIND LENGTH BYTES\n, newest first in each kind;
//   search 4 TODO\n            the length lets an answer hold any byte
//   command 4 make\n
//
// When it is read and written: the file is read when the directory is
// given (at start-up), and each answer that changes its list is saved at
// once, so that a killed editor loses none: the file is read again, the
// answer put at the head of its list, and the whole written to a temporary
// file, synced and renamed over the old one (at most some 50 KB of usual
// answers; 2 ms on the development machine's disk, nearly all of it the
// sync, once per prompt answered; an answer that is already the newest of
// its list writes nothing, so a macro answering the same prompt in a loop
// costs no disk work). Reading it again first keeps what other
// editors added meanwhile: the last answer of each editor wins the head of
// the list, none is lost. Nothing is left to do at exit.
//
// A damaged file gives the answers read before the damage; a foreign one
// (not of this form, or too large to be one) gives none and is replaced at
// the next answer; one of a later version of this form is read by nobody
// here and left as it is (the answers are then kept for this session only).
// So is every answer when the state directory is missing or refused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file/state_directory.h"

namespace mivo {

class file_io;

enum class prompt_kind : std::uint8_t { search, replacement, command, file_name };
inline constexpr std::size_t prompt_kind_count = 4;

class prompt_history {
public:
    static constexpr std::size_t max_answers = 300;     // a kind
    static constexpr std::size_t max_answer_bytes = 4096;  // a longer answer is not kept
    // The file's name in the state directory.
    static constexpr const char* file_name = "prompt_history";

    explicit prompt_history(file_io& io) : io_(io) {}
    ~prompt_history();
    prompt_history(const prompt_history&) = delete;
    prompt_history& operator=(const prompt_history&) = delete;

    // The answers kept in the state directory at `path` are read, and new
    // ones go there. Until then, or when it is refused, answers are kept for
    // this session only.
    state_directory_status use_directory(const std::string& path);

    // Newest first.
    const std::vector<std::string>& answers(prompt_kind kind) const {
        return lists_[static_cast<std::size_t>(kind)];
    }
    // `answer` becomes the newest of its kind (moved there when it was an
    // older one) and is saved. An empty or too long answer is not kept.
    // False when it could not be written: it is kept for this session all
    // the same.
    bool add(prompt_kind kind, std::string_view answer);

private:
    using lists = std::array<std::vector<std::string>, prompt_kind_count>;
    enum class file_state { missing, ours, foreign, later_version };

    file_state read_file(lists& into) const;
    bool write_file(const lists& from);

    file_io& io_;
    int dir_fd_ = -1;
    bool keep_on_disk_ = false;  // false: a later version's file is there
    unsigned serial_ = 0;        // of the temporary files' names
    lists lists_;
};

}  // namespace mivo
