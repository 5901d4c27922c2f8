#include "file/macro_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/console.h"
#include "core/macros.h"
#include "core/messages.h"
#include "file/file_state.h"
#include "file/save.h"

namespace mivo {

namespace {

// Past this point a file can hold nothing a load reads: the magic and ten
// entries of a whole register each. An entry too long for a register shows
// within it.
constexpr std::size_t macro_file_read_limit = macro_file_magic.size() + register_count * macro_reg_size;

// The first `limit` bytes of a regular file; false when it cannot be opened
// or read. Non-blocking open, so that a FIFO cannot hang the editor.
bool read_head(const std::string& name, std::size_t limit, std::string& out) {
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    out.assign(limit, '\0');
    std::size_t got = 0;
    while (ok && got < limit) {
        const ssize_t n = read(fd, out.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    out.resize(got);
    return ok;
}

// Fills the registers (all present and empty) from the bytes after the magic.
// False when an entry holds more keys than a register can.
bool fill_registers(console& con, std::string_view entries) {
    std::size_t at = 0;
    for (macro_register& reg : con.macro_reg) {
        std::uint8_t* keys = reg.get();
        int count = 0;
        while (at < entries.size() && entries[at] != '\0') {
            if (count == macro_loaded_limit) return false;
            keys[count++] = static_cast<std::uint8_t>(entries[at++]);
        }
        keys[count] = 0;
        if (at < entries.size()) ++at;  // its 0 byte
    }
    return true;
}

int refuse(const file_context& files, msg why) {
    free_macros(files.con);
    files.state.io_msg = why;
    return 0;
}

}  // namespace

std::string macro_file_image(const console& con) {
    std::string image(macro_file_magic);
    for (const macro_register& reg : con.macro_reg) {
        if (const std::uint8_t* keys = reg.get()) {
            const void* end = std::memchr(keys, 0, macro_reg_size);
            const std::size_t length =
                end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - keys)
                    : macro_reg_size - 1;
            image.append(reinterpret_cast<const char*>(keys), length);
        }
        image += '\0';
    }
    return image;
}

int save_macros(const file_context& files, const std::string& name) {
    const msg outcome = save_bytes(files, name, macro_file_image(files.con));
    files.state.io_msg = outcome == msg::file_saved ? msg::macro_file_saved : outcome;
    return outcome == msg::file_saved ? 1 : 0;
}

int load_macros(const file_context& files, const std::string& name) {
    console& con = files.con;
    free_macros(con);
    for (macro_register& reg : con.macro_reg)
        if (!reg.take(con.budget)) return refuse(files, msg::no_memory);
    std::string bytes;
    if (!read_head(name, macro_file_read_limit, bytes))
        return refuse(files, msg::error_opening_file);
    if (!std::string_view(bytes).starts_with(macro_file_magic) ||
        !fill_registers(con, std::string_view(bytes).substr(macro_file_magic.size())))
        return refuse(files, msg::not_a_macro_file);
    for (macro_register& reg : con.macro_reg)
        if (reg.get()[0] == 0) reg.release();
    files.state.io_msg = msg::macro_file_loaded;
    return 1;
}

}  // namespace mivo
