#include "output/distribution_plan.h"

#include <set>

#include "format/dos_lines.h"
#include "format/line_kind.h"
#include "input/dir_index.h"
#include "output/pending_moves.h"
#include "output/text_rules.h"

namespace mg {

DistributionPlan planDistribution(const RunSettings& settings, const ListingTable& table) {
  DistributionPlan plan;
  // The last run's moves still to do, unless this run moves the same file
  // itself: no file is moved twice.
  if (!settings.carriedMoves.empty()) {
    std::set<std::string> movedNow;
    for (int k = 1; k <= last(table); ++k) {
      const Listing& listing = table.slots[static_cast<std::size_t>(k)];
      if (!isKept(listing)) movedNow.insert(comparableName(firstLineOf(listing)));
    }
    for (const std::string& line : settings.carriedMoves) {
      if (movedNow.count(movedName(line, settings.uploadPath)) == 0) plan.carried.push_back(line);
    }
  }
  for (int k = 1; k <= last(table); ++k) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    if (isKept(listing)) {
      ++plan.kept;
    } else {
      DirAppend& append = plan.dirs[listing.dirNumber];
      append.slots.push_back(k);
      append.size += listingSize(listing);
      ++plan.distributed;
    }
  }
  return plan;
}

void makeMoveScript(const RunSettings& settings, const TargetDirTable& dirs,
                    const ListingTable& table, const DistributionPlan& plan, ChunkedText& out) {
  out.line("echo on");
  if (!settings.uploadPath.empty()) {
    out.add("CD\\");
    out.line(withoutLastCharacter(settings.uploadPath, "the upload path"));
  }
  for (const std::string& line : plan.carried) out.line(line);
  for (int k = 1; k <= last(table); ++k) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    if (isKept(listing)) continue;
    addMoveLine(out, settings.uploadPath, listing,
                dirs.dirs[static_cast<std::size_t>(listing.dirNumber)]);
  }
  out.line("delete.bat");
}

void makeOwnPart(const ListingTable& table, ChunkedText& out) {
  // Slot 0 has no first line, so no blank line ends its lines either.
  const Listing& before = table.slots[0];
  addContinuationLines(out, before);
  forEachTrailingLine(before, [&](std::string_view line) { out.line(line); });
  for (int k = 1; k <= last(table); ++k) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    if (isKept(listing)) addListingLines(out, listing);
    forEachTrailingLine(listing, [&](std::string_view line) { out.line(line); });
  }
}

void makeDirBytes(const ListingTable& table, const DirAppend& append, ChunkedText& out) {
  for (int k : append.slots) addListingLines(out, table.slots[static_cast<std::size_t>(k)]);
}

int countListings(std::string_view text) {
  int count = 0;
  forEachDosLine(text, [&](std::string_view line) {
    if (lineKind(line) == LineKind::first) ++count;
  });
  return count;
}

}  // namespace mg
