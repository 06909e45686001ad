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
#include "platform/console.h"
#include "platform/disk.h"
#include "platform/names.h"
#include "run/driver.h"

namespace mg {

struct Run {
  // On the console the driver was given and the disk the program was
  // started with (the system's, or a test's),
  // with the drive map of the request. The names cache is the run's own,
  // so that nothing another run looked up is taken for now.
  Run(Console& screen, const RunRequest& request)
      : console(screen),
        drives(upperCasedDrives(request.drives)),
        files{currentDisk(), names, drives} {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Console& console;
  NameCache names;
  const DriveMap drives;
  const FileSystem files;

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

  ListingLookups lookups() const { return {files, settings, rules, listed, uploads}; }
  WritingInputs writingInputs() const { return {place, options, earlier, carried}; }
};

}  // namespace mg
