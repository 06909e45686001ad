// The DIR files' appends of a run whose records are on disk: every file
// gains its listings in one pass over the table, each written a chunk at a
// time as its bytes are made, then flushed and closed in DIR order.
// Whatever part of the bytes any of them holds when a failure or a power cut
// stops the run, a rollback finds it and takes it out again.
#pragma once

#include <vector>

#include "core/run_tables.h"
#include "output/distribution_plan.h"
#include "output/journal.h"

namespace mg {

// records[i] is the journal's record of the plan's i-th DIR.
void appendToDirFiles(const FileSystem& fs, const ListingTable& table, const DistributionPlan& plan,
                      const std::vector<JournalDir>& records);

}  // namespace mg
