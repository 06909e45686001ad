// F3 at a listing: the whole listing, every line in full (a line wider than
// the screen goes on over the rows below it), scrolled with the arrows,
// PgUp/PgDn and Home/End; Esc goes back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/run_tables.h"
#include "platform/console.h"

namespace mg {

// The listing's lines as the view shows them: the first line, then each
// continuation line, each cut into rows of the screen's width.
std::vector<std::string> wholeListingRows(const Listing& listing);
// `line` at the end of `rows`, cut into rows of the screen's width (an
// empty line a row of its own).
void addScreenRows(std::vector<std::string>& rows, std::string_view line);

// `below` follows the listing's rows (what its upload's archive holds).
void showWholeListing(Console& console, const Listing& listing,
                      const std::vector<std::string>& below = {});

}  // namespace mg
