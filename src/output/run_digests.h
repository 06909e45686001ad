// What the journal holds of the files a run writes, before any of them is
// written: the size and digest of the new upload listing file's own part,
// of the move script and of each DIR file's new bytes, all made in one pass
// over the table in file order. Each pass over a million listings streams
// the held bytes through the cache once more.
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

struct RunDigests {
  MadeBytes runPart;  // the own part and then `ownPartEnd`
  MadeBytes script;
  // By the plan's DIRs in order: the bytes alone, and after a CR LF (for a
  // DIR file whose last line has no end, which is seen only later).
  std::vector<std::array<MadeBytes, 2>> dirs;
};

// `ownPartEnd` follows the own part in the new upload listing file: the
// old file's bytes from its Ctrl-Z on.
RunDigests hashRunFiles(const RunSettings& settings, const TargetDirTable& dirs,
                        const ListingTable& table, const DistributionPlan& plan,
                        std::string_view ownPartEnd);

}  // namespace mg
