#pragma once

#include <string_view>

#include "core/run_tables.h"
#include "platform/console.h"

namespace mg {

// Code page 437's "»", in column 80 of a line cut to the screen's width.
constexpr char cutMark = static_cast<char>(175);

// Row 16, the prompt line, and in full mode rows 18 to 25 (24 on a terminal
// of 24 rows): `text`, then the listing's continuation lines, as many as fit.
// With `underPrompt` the DIR prompt covers row 24: the rows left show the
// lines, and "... N more lines" counts the one under the prompt too.
void showListingPanel(Console& console, std::string_view text, const Listing& slot, bool promptOnly,
                      bool underPrompt = false);
// Whether the DIR prompt covers a row the listing's panel fills.
bool promptCoversListing(const Listing& slot);

// The DIR prompt's row, at 24 rows the last.
constexpr int promptRow = 24;

// The row of a hint under the DIR prompt (row 24): row 25, or on a terminal
// of 24 rows the one above the prompt.
inline int hintRow(const Console& console) {
  return shownRows(console) == screenRows ? screenRows : smallestRows - 1;
}

}  // namespace mg
