// What the rows of a listing's screen say: the browser line (row 11),
// what the listing has and what is known of it (rows 13 to 15).
#pragma once

#include <string>

#include "assign/suggestion.h"
#include "core/run_tables.h"
#include "platform/console.h"

namespace mg {

// The last two characters of the number with a blank in front (" 7", "12",
// "00" for 100), ":", a blank, and the name.
std::string browserLine(const TargetDirTable& dirs, int k);
// Row 15: the rule that matched, and what it suggests.
std::string ruleLine(const Suggestion& suggestion, const TargetDirTable& dirs);
// Row 13: the entry the listing has, once it has one.
std::string nowLine(const Listing& listing, bool answered, const TargetDirTable& dirs);
// Row 14: the first that applies of: not a file entry, a name the move
// script cannot take, where the board has this file already, listed above.
std::string duplicateLine(const ListedNames& names, const Listing& listing, bool above,
                          const TargetDirTable& dirs);
// A row written to its end, so that nothing of an earlier text stays.
void showRow(Console& console, int row, int column, std::string text);

}  // namespace mg
