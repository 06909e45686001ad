// Everything the writing phase will write, decided in memory before any file
// is changed: a failure while planning changes nothing. The files' bytes
// are made from the plan and the table when they are hashed or written, a
// chunk at a time: held whole, a million listings' files would double the
// run's memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/run_records.h"
#include "core/run_tables.h"
#include "output/chunked_text.h"

namespace mg {

// The listings one directory file gains, in slot order.
struct DirAppend {
  std::vector<int> slots;
  std::uint64_t size = 0;  // of their lines
};

struct DistributionPlan {
  // The last run's moves still to do that go into copyem.bat after its CD
  // line: those of files this run does not move itself.
  std::vector<std::string> carried;
  std::map<int, DirAppend> dirs;  // by DIR number
  int kept = 0;
  int distributed = 0;
  // At most the bytes of the run's own part of the new upload listing file
  // (see startOwnPart), found without a look at the lines: for the check of
  // the room on the disk, which comes before the files are made.
  std::uint64_t ownPartBound = 0;
};

DistributionPlan planDistribution(const RunSettings& settings, const ListingTable& table,
                                  const CarriedMoves& carried);

// copyem.bat.
void makeMoveScript(const RunSettings& settings, const TargetDirTable& dirs,
                    const ListingTable& table, const DistributionPlan& plan, ChunkedText& out);
// The same a listing at a time, for a pass that makes other files too: the
// lines before the moves, each moved listing's line, the last line.
class MoveScriptMaker {
 public:
  MoveScriptMaker(const RunSettings& settings, const TargetDirTable& dirs,
                  const DistributionPlan& plan, ChunkedText& out);
  void add(const Listing& moved);
  void finish();

 private:
  const TargetDirTable& dirs_;
  ChunkedText& out_;
  std::string head_;
  std::vector<std::string> tails_;  // by DIR number, made when first needed
};

// The run's own part of the new upload listing file, a listing at a time:
// the lines before the first listing, then each listing's part in slot
// order (a kept listing's lines, and every line that belongs to no
// listing). The bytes from the old file's Ctrl-Z on follow it.
void startOwnPart(const ListingTable& table, ChunkedText& out);
void addToOwnPart(const Listing& listing, ChunkedText& out);
// At most the bytes makeMoveScript makes, found as ownPartBound is.
std::uint64_t moveScriptBound(const RunSettings& settings, const TargetDirTable& dirs,
                              const DistributionPlan& plan);
// The lines of a directory file's listings, in slot order: one file's
// bytes at a time, so that the memory they take is one chunk however many
// DIRs there are.
void makeDirBytes(const ListingTable& table, const DirAppend& append, ChunkedText& out);

// How many listings (first lines) a text holds: for the host's appends.
int countListings(std::string_view text);

}  // namespace mg
