#include "output/distribution_plan.h"

#include <set>

#include "format/dos_lines.h"
#include "format/line_kind.h"
#include "input/dir_index.h"
#include "output/pending_moves.h"
#include "output/text_rules.h"

namespace mg {

DistributionPlan planDistribution(const RunSettings& settings, const TargetDirTable& dirs,
                                  const ListingTable& table) {
  DistributionPlan plan;
  addLine(plan.moveScript, "echo on");
  if (!settings.uploadPath.empty()) {
    addLine(plan.moveScript, "CD\\" + withoutLastCharacter(settings.uploadPath, "the upload path"));
  }
  // The last run's moves still to do, unless this run moves the same file
  // itself: no file is moved twice.
  if (!settings.carriedMoves.empty()) {
    std::set<std::string> movedNow;
    for (int k = 1; k <= last(table); ++k) {
      const Listing& listing = table.slots[static_cast<std::size_t>(k)];
      if (!isKept(listing)) movedNow.insert(comparableName(listing.firstLine));
    }
    for (const std::string& line : settings.carriedMoves) {
      if (movedNow.count(movedName(line, settings.uploadPath)) == 0) addLine(plan.moveScript, line);
    }
  }
  // Slot 0 has no first line, so no blank line ends its lines either.
  const Listing& before = table.slots[0];
  addContinuationLines(plan.ownPart, before);
  for (std::string_view line : trailingLines(before)) addLine(plan.ownPart, line);

  for (int k = 1; k <= last(table); ++k) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    if (isKept(listing)) {
      addListingLines(plan.ownPart, listing.firstLine, listing);
      ++plan.kept;
    } else {
      const int d = listing.dirNumber;
      addLine(plan.moveScript,
              moveLine(settings.uploadPath, listing, dirs.dirs[static_cast<std::size_t>(d)]));
      DirAppend& append = plan.dirs[d];
      append.slots.push_back(k);
      append.size += listingSize(listing.firstLine, listing);
      ++plan.distributed;
    }
    for (std::string_view line : trailingLines(listing)) addLine(plan.ownPart, line);
  }
  addLine(plan.moveScript, "delete.bat");
  return plan;
}

std::string dirBytes(const ListingTable& table, const DirAppend& append) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(append.size));
  for (int k : append.slots) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    addListingLines(bytes, listing.firstLine, listing);
  }
  return bytes;
}

int countListings(std::string_view text) {
  int count = 0;
  forEachDosLine(text, [&](std::string_view line) {
    if (lineKind(line) == LineKind::first) ++count;
  });
  return count;
}

}  // namespace mg
