#pragma once

#include "run/run_tables.h"

namespace mg {

// Asks on row 24 for the listing's DIR number until an entry is taken.
void promptDirNumber(const RunSettings& settings, const TargetDirTable& dirs, Listing& listing);

}  // namespace mg
