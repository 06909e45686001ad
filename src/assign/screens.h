#pragma once

#include <string_view>

#include "run/run_tables.h"

namespace mg {

// Rows 16 and 18 to 23: the prompt line, and in full mode `text` followed by
// the listing's continuation lines.
void showListingPanel(std::string_view text, const Listing& slot, bool promptOnly);

}  // namespace mg
