// "?" at the key loop: every DIR on rows 6 to 25, number and name, a DIR a
// row, as many pages as needed, with the browser's DIR marked (a ">" in
// front: the screen model has no reverse video).
#pragma once

#include <optional>

#include "core/run_tables.h"

namespace mg {

// Shows the table with `marked` marked; arrows, PgUp/PgDn, Home/End and
// typed digits move the mark. Returns the DIR taken with Enter, or nothing
// for Esc. The caller draws the listing again afterwards.
std::optional<int> chooseFromDirTable(const TargetDirTable& dirs, int marked);

}  // namespace mg
