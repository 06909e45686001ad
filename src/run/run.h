// What one run shares, owned by the driver for the run's length: the host's
// tables and what the start found beside them. Each phase is handed the
// parts it reads; none of it lives anywhere else.
#pragma once

#include "assign/assign_phase.h"
#include "core/failure_policy.h"
#include "core/listed_names.h"
#include "core/run_records.h"
#include "core/run_tables.h"
#include "output/output_phase.h"

namespace mg {

struct Run {
  RunSettings settings;
  TargetDirTable dirs;
  ListingTable listings;
  ListingPlace place;
  StartNotes notes;
  SortRules rules;
  RunOptions options;
  EarlierRun earlier;
  // Found after the listings are read, for the assigning and the writing.
  ListedNames listed;
  UploadDirectory uploads;
  CarriedMoves carried;
  FailurePolicy policy;

  ListingLookups lookups() const { return {settings, rules, listed, uploads}; }
  WritingInputs writingInputs() const { return {place, options, earlier, carried}; }
};

}  // namespace mg
