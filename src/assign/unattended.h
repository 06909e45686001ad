// A run with nobody at the keyboard: the rules give every listing its
// entry. A listing that no rule matches, a duplicate, and a name the move
// script cannot take are kept.
#pragma once

#include <string>
#include <vector>

#include "assign/assign_phase.h"
#include "core/run_tables.h"

namespace mg {

// Stores each listing's entry as the prompt would, and returns one line per
// listing, in file order: its file name, then "-> DIR n name", "kept", or
// "kept (" and why ")".
std::vector<std::string> decideByRules(const ListingLookups& lookups, const TargetDirTable& dirs,
                                       ListingTable& table);

// What the answers decided: listings that go, the DIRs they go to, kept.
struct DecisionCounts {
  int distributed = 0;
  int dirs = 0;
  int kept = 0;
};
DecisionCounts decisionCounts(const ListingTable& table);

// "12 listings: 5 to 3 DIRs, 7 kept".
std::string decisionSummary(const ListingTable& table);

}  // namespace mg
