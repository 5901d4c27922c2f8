// The clock box: date and time drawn at the top right while the editor waits
// for a key and the clock is switched on.
#pragma once

namespace mivo {

struct editor;

void draw_clock(editor& ed);

}  // namespace mivo
