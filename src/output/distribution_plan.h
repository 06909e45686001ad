// Everything the writing phase will write, built in memory before any file
// is changed: a failure while building changes nothing.
#pragma once

#include <map>
#include <string>

#include "run/run_tables.h"

namespace mg {

struct DirAppend {
  std::string bytes;  // the listings' lines, in slot order
  int listings = 0;
};

struct DistributionPlan {
  std::string moveScript;  // copyem.bat
  // The run's own part of the new upload listing file: the lines before the
  // first listing, the kept listings, and every line that belongs to no
  // listing, in file order. The bytes from the old file's Ctrl-Z on follow it.
  std::string ownPart;
  std::map<int, DirAppend> dirs;  // by DIR number
  int kept = 0;
  int distributed = 0;
};

DistributionPlan planDistribution(const RunSettings& settings, const TargetDirTable& dirs,
                                  const ListingTable& table);

// How many listings (first lines) a text holds: for the host's appends.
int countListings(std::string_view text);

}  // namespace mg
