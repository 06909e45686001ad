// Everything the writing phase could fail on that can be known before it
// changes anything: what stands at each name it writes, whether it may
// write there, and whether the disk has room.
#pragma once

#include <cstdint>

#include "core/run_tables.h"
#include "output/distribution_plan.h"

namespace mg {

// Fails with the file, the operation and the reason; changes nothing.
// `bytesToWrite` counts every byte the phase will put on the disk.
void preflight(const FileSystem& fs, const DistributionPlan& plan, const UploadSource& uploads,
               std::uint64_t bytesToWrite);

}  // namespace mg
