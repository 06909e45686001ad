// Everything the writing phase will write, built in memory before any file
// is changed: a failure while building changes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/run_tables.h"

namespace mg {

// The listings one directory file gains, in slot order. Their bytes are
// made only when that file is written, one file at a time: held for every
// file at once they would double the run's memory.
struct DirAppend {
  std::vector<int> slots;
  std::uint64_t size = 0;  // of their lines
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

// The lines of a directory file's listings.
std::string dirBytes(const ListingTable& table, const DirAppend& append);

// How many listings (first lines) a text holds: for the host's appends.
int countListings(std::string_view text);

}  // namespace mg
