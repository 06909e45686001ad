#pragma once

#include "core/run_tables.h"

namespace mg {

// Asks on row 24 for the listing's DIR number until an entry is taken, and
// returns true; false when the operator left the prompt with Esc on an
// empty entry, the listing unchanged.
// `initial` stands in the entry already (a digit pressed at the key loop).
bool promptDirNumber(const RunSettings& settings, const TargetDirTable& dirs, Listing& listing,
                     std::string_view initial = {});

}  // namespace mg
