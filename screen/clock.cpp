#include "screen/clock.h"

namespace mivo {

void draw_clock(editor&) {}

}  // namespace mivo
