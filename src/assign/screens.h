#pragma once

#include <string_view>

#include "core/run_tables.h"

namespace mg {

// Code page 437's "»", in column 80 of a line cut to the screen's width.
constexpr char cutMark = static_cast<char>(175);

// Row 16, the prompt line, and in full mode rows 18 to 25: `text`, then the
// listing's continuation lines, as many as fit.
void showListingPanel(std::string_view text, const Listing& slot, bool promptOnly);

}  // namespace mg
