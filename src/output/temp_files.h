// The new upload listing file and copyem.bat under their temporary names,
// made and written in one pass over the table in file order, with the
// digests the journal's ready record keeps: each pass over a million
// listings streams the held bytes through the cache once more.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  bool ownerKept = true;  // `uploadsTemp` was given the owner of `like`
};

// Creates `uploadsTemp` (with the owner and permission bits of `like`)
// holding the run's own part, then `ownPartEnd` (the old file's bytes from
// its Ctrl-Z on), then `carried` (what the host appended), and the move
// script under its temporary name; both are flushed to disk.
TempFiles writeTempFiles(const FileSystem& fs, const RunSettings& settings,
                         const TargetDirTable& dirs, const ListingTable& table,
                         const DistributionPlan& plan, const std::string& uploadsTemp,
                         const FileStatus& like, std::string_view ownPartEnd,
                         std::string_view carried);

}  // namespace mg
