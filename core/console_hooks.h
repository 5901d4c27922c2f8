// What the console asks of the editor built over it, which lives floors
// above and which the console does not know: the row that messages and
// prompts go on, and the work the keyboard does while it waits for a key
// (the clock box, a click that moves the text cursor). The editor installs
// its hooks in console::hooks; a console without them puts messages on the
// row above the last one and does no idle work.
#pragma once

namespace mivo {

class console_hooks {
public:
    // The row above the current window's status row.
    virtual int current_message_row() const = 0;
    // Each time the wait for a key finds none waiting.
    virtual void while_idle() = 0;
    // How long that wait may sleep before while_idle is due again; negative:
    // until input comes.
    virtual int idle_timeout_ms() = 0;
    // A left-button release on the cell at row, col; the pointer is hidden
    // meanwhile.
    virtual void pointer_clicked(int row, int col) = 0;

protected:
    ~console_hooks() = default;
};

}  // namespace mivo
