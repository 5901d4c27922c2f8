// The printer: the text goes to the standard input of the user's printer
// command, run as `/bin/sh -c "$MIVO_PRINTER"` (the setting is a command line
// of the user's own; nothing of the text or of any name is put into it).
#include <cstdlib>

#include "core/console.h"
#include "core/messages.h"
#include "file/file_state.h"
#include "platform/shell_runner.h"
#include "file/output.h"
#include "file/printer.h"

namespace mivo {

namespace {

constexpr msg message_saving = msg::saving_file, message_open_failed = msg::error_opening_file,
              message_write_failed = msg::disk_full, message_saved = msg::file_saved;

const char* printer_command(const console& con) {
    const char* command = con.settings("MIVO_PRINTER");
    return command && *command ? command : "lpr";
}

msg print_to_command(console& con, const edit_buffer& b, std::int32_t first, std::int32_t last) {
    command_pipe printer;
    if (!printer.start(printer_command(con))) return message_open_failed;
    show_message(con, message_saving);
    const bool written = write_lines(con.pc.files(), printer.input(), b, first, last);
    return printer.finish() && written ? message_saved : message_write_failed;
}

}  // namespace

int print_lines(const file_context& files, const edit_buffer& b, std::int32_t first, std::int32_t last) {
    msg outcome;
    {
        const save_reserve_lent lent(files);
        outcome = print_to_command(files.con, b, first, last);
    }
    show_message(files.con, outcome);
    return outcome == message_saved ? 1 : 0;
}

}  // namespace mivo
