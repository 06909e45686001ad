#include "output/distribution_plan.h"

#include <algorithm>
#include <set>

#include "core/prefetch.h"
#include "format/dos_lines.h"
#include "format/line_kind.h"
#include "format/safe_name.h"
#include "output/pending_moves.h"
#include "output/text_rules.h"

namespace mg {
DistributionPlan planDistribution(const RunSettings& settings, const ListingTable& table,
                                  const CarriedMoves& carried) {
  DistributionPlan plan;
  // The last run's moves still to do, unless this run moves the same file
  // itself: no file is moved twice.
  if (!carried.lines.empty()) {
    std::set<std::string> movedNow;
    for (int k = 1; k <= last(table); ++k) {
      const Listing& listing = table.slots[static_cast<std::size_t>(k)];
      if (!isKept(listing)) movedNow.insert(comparableName(firstLineOf(listing)));
    }
    for (const std::string& line : carried.lines) {
      if (movedNow.count(movedName(line, settings.uploadPath)) == 0) plan.carried.push_back(line);
    }
  }
  // By DIR number while the table is walked: a look-up in the map for each
  // of a million listings would cost more than the walk.
  std::vector<DirAppend> byDir;
  // The own part is the read bytes less what goes: never more.
  plan.ownPartBound = table.text ? table.text->size() : 0;
  for (int k = 1; k <= last(table); ++k) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    if (isKept(listing)) {
      ++plan.kept;
      continue;
    }
    ++plan.distributed;
    if (listing.dirNumber < 0) {  // refused by the checks before any writing
      plan.dirs[listing.dirNumber].slots.push_back(k);
      continue;
    }
    const auto d = static_cast<std::size_t>(listing.dirNumber);
    if (d >= byDir.size()) byDir.resize(d + 1);
    byDir[d].slots.push_back(k);
    byDir[d].size += listingSize(listing);
  }
  for (std::size_t d = 0; d < byDir.size(); ++d) {
    if (!byDir[d].slots.empty()) plan.dirs[static_cast<int>(d)] = std::move(byDir[d]);
  }
  return plan;
}

MoveScriptMaker::MoveScriptMaker(const RunSettings& settings, const TargetDirTable& dirs,
                                 const DistributionPlan& plan, ChunkedText& out)
    : dirs_(dirs), out_(out), head_("move " + settings.uploadPath), tails_(dirs.dirs.size()) {
  out.line("echo on");
  if (!settings.uploadPath.empty()) {
    out.add("CD\\");
    out.line(withoutLastCharacter(settings.uploadPath, "the upload path"));
  }
  for (const std::string& line : plan.carried) out.line(line);
}

void MoveScriptMaker::add(const Listing& listing) {
  const auto d = static_cast<std::size_t>(listing.dirNumber);
  // Made when the DIR is first met: a DIR without a path fails the script
  // only when a listing goes to it.
  if (tails_[d].empty()) tails_[d] = moveLineTail(listing, dirs_.dirs[d]);
  addMoveLine(out_, head_, listing, tails_[d]);
}

void MoveScriptMaker::finish() { out_.line("delete.bat"); }

void makeMoveScript(const RunSettings& settings, const TargetDirTable& dirs,
                    const ListingTable& table, const DistributionPlan& plan, ChunkedText& out) {
  MoveScriptMaker script(settings, dirs, plan, out);
  for (int k = 1; k <= last(table); ++k) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    if (!isKept(listing)) script.add(listing);
  }
  script.finish();
}

void startOwnPart(const ListingTable& table, ChunkedText& out) {
  const Listing& before = table.slots[0];
  out.add(std::string_view(before.at, std::uint64_t{before.bodyLength} + before.trailLength));
}

namespace {

// The end of the line that begins at `at` (its line end included), as
// forEachDosLine ends lines.
const char* pastLineEnd(const char* at, const char* end) {
  while (at < end && *at != '\r' && *at != '\n') ++at;
  if (at < end && *at == '\r') {
    ++at;
    if (at < end && *at == '\n') ++at;
  } else if (at < end) {
    ++at;
  }
  return at;
}

}  // namespace

void addToOwnPart(const Listing& listing, ChunkedText& out) {
  const char* const bodyEnd = listing.at + listing.bodyLength;
  const char* const trailEnd = bodyEnd + listing.trailLength;
  if (isKept(listing)) {
    // The host's own bytes, its line ends and blank lines as they stand;
    // only a kept mark in front, which is the program's, is not among
    // them (`at` is past it).
    out.add(std::string_view(listing.at, static_cast<std::size_t>(trailEnd - listing.at)));
    return;
  }
  // Cut out with its line end and the blank lines right after it: the
  // lines that stand on after them are the host's and stay in their place.
  const char* rest = pastLineEnd(bodyEnd, trailEnd);
  while (rest < trailEnd) {
    const char* next = pastLineEnd(rest, trailEnd);
    std::string_view line(rest, static_cast<std::size_t>(next - rest));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (!isBlankLine(line)) break;
    rest = next;
  }
  out.add(std::string_view(rest, static_cast<std::size_t>(trailEnd - rest)));
}

std::uint64_t moveScriptBound(const RunSettings& settings, const TargetDirTable& dirs,
                              const DistributionPlan& plan) {
  // The lines before and after the moves, made and counted.
  ChunkedText counted([](std::string_view) {}, 4096);
  MoveScriptMaker script(settings, dirs, plan, counted);
  script.finish();
  counted.finish();
  std::uint64_t size = counted.size();
  for (const auto& [d, append] : plan.dirs) {
    if (d < 0 || static_cast<std::size_t>(d) >= dirs.dirs.size()) continue;
    size += append.slots.size() *
            moveLineBound(settings.uploadPath, dirs.dirs[static_cast<std::size_t>(d)]);
  }
  return size;
}

void makeDirBytes(const ListingTable& table, const DirAppend& append, ChunkedText& out) {
  // One DIR's listings stand all over the held bytes: each would wait for
  // memory unless fetched a few listings ahead.
  const std::vector<int>& slots = append.slots;
  auto slot = [&](std::size_t i) { return &table.slots[static_cast<std::size_t>(slots[i])]; };
  // A listing is mostly two cache lines; both are asked for.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i + 64 < slots.size()) prefetch(slot(i + 64));
    if (i + 32 < slots.size()) {
      const char* at = slot(i + 32)->at;
      prefetch(at);
      prefetch(at + 64);
    }
    addListingLines(out, *slot(i));
  }
}

int countListings(std::string_view text) {
  int count = 0;
  forEachDosLine(text, [&](std::string_view line) {
    if (lineKind(line) == LineKind::first) ++count;
  });
  return count;
}

}  // namespace mg
