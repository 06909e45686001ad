#pragma once

#include "run/run_tables.h"

namespace mg {

// Fails, naming the first listing that cannot be carried out, unless every
// distributed listing has a DIR number from 1 to count whose entry has a
// path, a file name safe in the move script, and a directory file that can
// be written. Changes no file: it runs before any directory file is touched,
// so a run that cannot finish leaves every directory file as it was.
void checkDistribution(const TargetDirTable& dirs, const ListingTable& table);

}  // namespace mg
