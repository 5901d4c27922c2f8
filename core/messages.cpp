/*
 * Turns message numbers into fixed texts and draws them on the console's message row. Both
 * show_message forms get their text from message_text and end in show_message_text, the one place
 * that calls put_string, so row and colour are settled there alone. The form with a detail first
 * builds a line in a local string, cut to the screen width. No state is kept here: what was shown
 * last is not remembered, and the table is constant.
 */
#include "core/messages.h"

#include <string>


#include "core/console.h"
#include "core/video.h"

namespace mivo {

namespace {

// Numbers 33, 36, 44 and 48 are shown by no command but keep their places so
// that every other message keeps its number.
constexpr const char* messages[message_count] = {
    " Press F1 for Help ",                                            // 0
    " File to Load : ",                                               // 1
    " Loading File...",                                               // 2
    " Saving File...",                                                // 3
    " Text to Search : ",                                             // 4
    " Searching... ",                                                 // 5
    " Not Enough MEMORY...File Truncated",                            // 6
    " Sorry...Not Enough MEMORY To Do That",                          // 7
    " ******  Found ******",                                          // 8
    " ******  Not Found *****",                                       // 9
    " Rename Buffer To : ",                                           // 10
    " Abandon Edits - Are You REALLY Sure ?? (Y/N)",                  // 11
    " Please Wait....Copying Text ",                                  // 12
    " Insert Toggled ON",                                             // 13
    " Insert Toggled OFF",                                            // 14
    " Go To Line #: ",                                                // 15
    " File Not Found ",                                               // 16
    " File Loaded - OK",                                              // 17
    " Error Opening File",                                            // 18
    " Sorry....Disk Full",                                            // 19
    " Removing Buffer...",                                            // 20
    " Buffer Removed",                                                // 21
    " File Saved - OK",                                               // 22
    " Buffer Opened - OK",                                            // 23
    " Replace With : ",                                               // 24
    " Buffer To Open: ",                                              // 25
    " Defining Block - F7 to end block definition, <ESC> to Abort",   // 26
    " (C)opy, (M)ove, (S)ave, (D)elete  Block",                       // 27
    " Text Register Number (0 - 9) : ",                               // 28
    " Deleting Lines...",                                             // 29
    " Enter New TAB Value <2 - 9>",                                   // 30
    " Tabs Changed",                                                  // 31
    " Next Character Entered Verbatum ",                              // 32
    " Graphic mode Toggled",                                          // 33
    " (D)efine Macro. (L)oad, (S)ave or (P)rint Macro Set",           // 34
    " Define Macro Register (0-9)",                                   // 35
    " Execute Macro Register (0-9)",                                  // 36
    " Macro Definition in Progress -|- ALT M to End",                 // 37
    " Macro Execution in Progress",                                   // 38
    " Macro Defined -|- OK",                                          // 39
    " Enter DOS Command :",                                           // 40
    " Autoindent Toggled -|- ON",                                     // 41
    " Autoindent Toggled -|- OFF",                                    // 42
    " Macro NOT Defined",                                             // 43
    " Text Register EMPTY",                                           // 44
    " Help NOT Available",                                            // 45
    " CTL-C Detected: Quit ?(Y/N)",                                   // 46
    " Loading File Names...",                                         // 47
    " No Such Directory",                                             // 48
    " Saving Block...",                                               // 49
    " Save To :",                                                     // 50
    " Delete: (L)ine, (W)ord, (E)nd of line, (B)eginning of Line",    // 51
    " Ignore Case in Searches",                                       // 52
    " Do NOT Ignore Case in Searches",                                // 53
    " Search Direction Toggled -|- UP",                               // 54
    " Search Direction Toggled -|- DOWN",                             // 55
    " File is NOT a Mivo Macro File - Not Loaded",                    // 56
    " Macro File Loaded -|- OK",                                      // 57
    " Brackets NOT Balanced",                                         // 58
    " Un-Delete Buffer Empty",                                        // 59
    " Truncate Existing File ? (Y/N)",                                // 60
    " Snow Checking - On",                                            // 61
    " Snow Checking - Off",                                           // 62
    " Alt+J for next window, Alt+O to Zoom",                          // 63
    " Enter Key Combination :",                                       // 64
    " Save Macro Name : ",                                            // 65
    " Macro File Saved - OK",                                         // 66
    " Nothing to Undo",                                               // 67
    " Nothing to Redo",                                               // 68
    " Loading Changed This File: Lines Split or Bytes Dropped",       // 69
    " Loading Changed This File - Save It As Shown ? (Y/N)",          // 70
    " File Could NOT Be Read - Nothing Loaded",                       // 71
    " File Was NOT Read - Replace It With This Buffer ? (Y/N)",       // 72
    " File Already Exists - Overwrite ? (Y/N)",                       // 73
    " File Changed on Disk Since Loaded - Overwrite ? (Y/N)",         // 74
    " File Removed From Disk Since Loaded - Save ? (Y/N)",            // 75
    " A Newer Recovery File (.save) Exists For This File",            // 76
    " File NOT Saved",                                                // 77
    " Replacing... ",                                                 // 78
    " Replacement Made",                                              // 79
    " Replacements Made",                                             // 80
    " Line Too Long, Left As It Was",                                 // 81
    " Lines Too Long, Left As They Were",                             // 82
    " - Stopped by a Key",                                            // 83
    " File Loaded - NOT Valid UTF-8: Its Bytes Are Kept As They Are", // 84
    " Not Inserted - Code Page 437 Text Has No Such Character",       // 85
    " Character Left Out of the Paste - NOT in Code Page 437 Text",   // 86
    " Characters Left Out of the Paste - NOT in Code Page 437 Text",  // 87
    " Block Too Large for the Clipboard (1 MB at Most)",              // 88
    " Unsaved Work of an Ended Session Found - Recover It ? (Y/N)",   // 89
    " Unsaved Work From a Mivo on Another Machine - Recover ? (Y/N)", // 90
    " Another Mivo Is Editing This File - Edits May Be Lost",         // 91
    " Unsaved Work Recovered - Not Saved Yet",                        // 92
    " Journal Kept In: ",                                             // 93
    " File Changed Since - Journal Not Applied, Kept In: ",           // 94
    " Journal Did Not Fit - Partly Recovered, Kept In: ",             // 95
    " Work NOT Journaled: State Directory Unsafe or Disk Full",       // 96
    " A Save Was Interrupted - The Old Text Is In ",                  // 97
    " Save Failed - The Old Text Is Kept In ",                        // 98
    " Loading Stopped by a Key - File Truncated",                     // 99
    " Not a Regular File - Loading Stopped After 64 MB",              // 100
    " Macro Stopped After 510 Keys - It Plays Itself or Another",     // 101
    " Save Interrupted - Journal Kept Aside, Old Text In: ",          // 102
    " Unsaved Work Recovered up to a Cut in Its Journal - Bytes Lost: ", // 103
    " Unsaved Work Begun on Another File - Open It to Recover: ",     // 104
    " Unsaved Work Recovered - Another Journal Kept In: ",            // 105
    " Another Mivo Is Editing This File - Journal Kept In: ",         // 106
    " Work NOT Journaled: No State Directory (XDG_STATE_HOME, HOME)", // 107
    " A Save Was Interrupted - Its Unfinished File Is Left: ",        // 108
};

}  // namespace

// The enum value is used directly as an index, so enumerators and table entries must stay in the
// same order: a text inserted in the middle of one but not the other shifts every later message.
// The static_assert in the header ties only the last enumerator to message_count. A table with too
// few texts would still compile and leave null pointers at its end. The pointer returned is to
// constant storage, and the caller must not free it.
const char* message_text(msg m) {
    const int n = static_cast<int>(m);
    // A msg is stored in one byte and can be cast from any value up to 255, so the range is
    // checked before indexing. For example, 108 gives the last text, while 109 or 200 gives an
    // empty string instead of a read past the table.
    return n >= 0 && n < message_count ? messages[n] : "";
}

void show_message(console& con, msg m) { show_message_text(con, message_text(m)); }

// The row is asked of the console on each call, so the text lands where the message row is at that
// moment. Nothing is measured or shortened here; a caller that joins texts and figures has to mind
// the width itself.
void show_message_text(console& con, const char* text) {
    put_string(con, con.message_row(), 0, 0, text, con.attr_message, con.attr_message);
}

// The message itself is never shortened, only the detail. Lengths are counted in bytes, which
// matches the screen because each byte takes one cell. With 80 columns and the 18 bytes of
// journal_kept, 62 are left: a detail of 62 bytes is shown whole, one of 63 is cut.
void show_message(console& con, msg m, std::string_view detail) {
    // A copy, because the table's text is constant and the detail is appended to it.
    std::string text = message_text(m);
    const auto cols = static_cast<std::size_t>(con.geometry.cols);
    // The sizes are unsigned, so subtracting a text longer than the row would wrap round to a huge
    // room and no detail would ever be cut; such a text gives 0 instead.
    const std::size_t room = text.size() < cols ? cols - text.size() : 0;
    // A detail too long for the row shows its end (a path's file name), after "...".
    if (detail.size() > room) {
        // Three cells go to the dots. With room for 62 bytes and a detail of 70, 59 are kept, and
        // 18 + 3 + 59 fill the 80 columns exactly. With room for 3 or fewer nothing of the detail
        // is kept, and the test avoids another unsigned wrap.
        const std::size_t kept = room > 3 ? room - 3 : 0;
        // Since kept is at most room, and room is less than the detail's size, the start is always
        // within the view: 70 - 59 drops the first 11 bytes. Only the local view moves; the
        // caller's characters are untouched.
        detail = detail.substr(detail.size() - kept);
        // Added before the loop below, so the dots stand between the message and the kept end.
        text += "...";
    }
    // A 0 byte would end the text early, as show_message_text takes a C string. Replacing one byte
    // by one space keeps the length worked out above valid.
    for (const char c : detail) text += c == '\t' || c == '\0' ? ' ' : c;  // each byte one cell
    // The pointer is good only until this function returns and the string is destroyed, so the
    // drawing must not hold on to it.
    show_message_text(con, text.c_str());
}

}  // namespace mivo
