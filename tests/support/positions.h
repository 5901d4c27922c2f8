// Positions along a line (text/units.h) print as their numbers in test
// output.
#pragma once

#include <ostream>

#include "text/units.h"

namespace mivo {

template <class Kind>
void PrintTo(const position<Kind>& p, std::ostream* out) {
    *out << p.value();
}

}  // namespace mivo
