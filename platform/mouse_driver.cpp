/*
 * Folds the machine's queued reports into one remembered cell, button state and release tally,
 * then redraws through draw(), which alone decides whether the pointer appears. show() and
 * release_status() drain the queue first; hide() and move_to() leave it waiting. Until reset()
 * finds a device, no report is read and no pointer shown.
 */
#include "platform/mouse_driver.h"

namespace mivo {

namespace {
constexpr int pixels_per_cell = 8;
}

bool mouse_driver::reset() {
    installed_ = pc_.mouse_available();
    count_ = -1;
    releases_ = 0;
    left_down_ = false;
    if (installed_) {
        pc_.set_mouse_reporting(true);
        // What happened before the reset is not counted.
        mouse_report stale;
        // Old releases are dropped but the last position is kept, so show() can draw the pointer
        // at once.
        while (pc_.read_mouse(stale)) {
            row_ = stale.row;
            col_ = stale.col;
            placed_ = true;
        }
    }
    draw();
    return installed_;
}

void mouse_driver::show() {
    // Extra shows are not banked: at 0 the count stays, while two hides from there give -2 and
    // need two shows.
    if (count_ < 0) ++count_;
    take_reports();
    draw();
}

void mouse_driver::hide() {
    --count_;
    draw();
}

void mouse_driver::move_to(int row, int col) {
    row_ = row;
    col_ = col;
    placed_ = true;
    draw();
}

mouse_status mouse_driver::release_status(int button) {
    take_reports();
    draw();
    mouse_status status;
    status.buttons = left_down_ ? 1 : 0;
    // Leaving here keeps the left-button tally for the next call with button 0.
    if (button != 0) return status;
    status.releases = releases_;
    status.x = release_col_ * pixels_per_cell;
    status.y = release_row_ * pixels_per_cell;
    releases_ = 0;
    return status;
}

void mouse_driver::text_cursor(int kind, std::uint16_t a, std::uint16_t b) {
    software_ = kind == 0;
    if (software_) masks_ = pointer_masks{a, b};
    draw();
}

void mouse_driver::take_reports() {
    if (!installed_) return;
    mouse_report report;
    while (pc_.read_mouse(report)) {
        row_ = report.row;
        col_ = report.col;
        placed_ = true;
        left_down_ = report.left_down;
        if (report.left_release) {
            ++releases_;
            release_row_ = report.row;
            release_col_ = report.col;
        }
    }
}

void mouse_driver::draw() {
    if (shown() && software_ && placed_)
        pc_.set_mouse_cursor(row_, col_, masks_);
    else
        pc_.set_mouse_cursor(-1, -1, masks_);
}

}  // namespace mivo
