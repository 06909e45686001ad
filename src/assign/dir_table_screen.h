// "?" at the key loop: every DIR from row 6 down, number and name, in as
// many columns as the names leave room for (30 DIRs on one page), with the
// browser's DIR marked (a ">" in front: the screen model has no reverse
// video). Letters typed narrow the table to the DIRs whose names hold
// them; the last two rows say what the keys do.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/run_tables.h"
#include "platform/console.h"

namespace mg {

// Shows the table with `marked` marked; arrows, PgUp/PgDn, Home/End and
// typed digits move the mark, letters find (Backspace takes the last one
// back). Returns the DIR taken with Enter, or nothing for Esc. The caller
// draws the listing again afterwards.
std::optional<int> chooseFromDirTable(Console& console, const TargetDirTable& dirs, int marked);

// The DIRs whose names hold `text`, in any letter case, in number order;
// every DIR for "".
std::vector<int> dirsNamed(const TargetDirTable& dirs, const std::string& text);

}  // namespace mg
