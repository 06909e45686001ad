#pragma once

#include <string_view>

#include "core/run_tables.h"

namespace mg {

// Fails, naming the first listing that cannot be carried out, unless every
// distributed listing has a DIR number from 1 to count whose entry has a
// sound path, a file name safe in the move script, and the upload path is
// sound. The prompt refuses such entries already; this guards the files.
void checkDistribution(std::string_view uploadPath, const TargetDirTable& dirs,
                       const ListingTable& table);

}  // namespace mg
