// The new upload listing file and copyem.bat under their temporary names,
// made and written in one pass over the table in file order, which makes
// the digests of every DIR file's new bytes on the way: the journal's DIR
// records need those before the first DIR file changes. Each pass over a
// million listings streams the held bytes through the cache once more.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_tables.h"
#include "output/distribution_plan.h"

namespace mg {

struct MadeBytes {
  std::uint64_t size = 0;
  std::string digest;
};

struct TempFiles {
  MadeBytes runPart;  // the own part and then `ownPartEnd`
  MadeBytes script;
  // By the plan's DIRs in order: the bytes alone, and after a CR LF (for a
  // DIR file whose last line has no end, which is seen only later).
  std::vector<std::array<MadeBytes, 2>> dirs;
  bool ownerKept = true;  // `uploadsTemp` was given the owner of `like`
};

// Creates `uploadsTemp` (with the owner and permission bits of `like`)
// holding the run's own part, then `ownPartEnd` (the old file's bytes from
// its Ctrl-Z on), then `carried` (what the host appended), and the move
// script under its temporary name; both are flushed to disk.
TempFiles writeTempFiles(const RunSettings& settings, const TargetDirTable& dirs,
                         const ListingTable& table, const DistributionPlan& plan,
                         const std::string& uploadsTemp, const FileStatus& like,
                         std::string_view ownPartEnd, std::string_view carried);

}  // namespace mg
