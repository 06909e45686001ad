#pragma once

#include <functional>
#include <string_view>

#include "core/run_tables.h"

namespace mg {

// Asks on row 24 for the listing's DIR number until an entry is taken, and
// returns true; false when the operator left the prompt with Esc on an
// empty entry, the listing unchanged.
// `initial` stands in the entry already (a digit pressed at the key loop).
// `showListing`, when given, draws what the key loop shows of the listing:
// called before the prompt is drawn, as answers typed ahead leave the
// screen of an earlier listing until one has to wait.
bool promptDirNumber(const RunSettings& settings, const TargetDirTable& dirs, Listing& listing,
                     std::string_view initial = {}, const std::function<void()>& showListing = {});

}  // namespace mg
