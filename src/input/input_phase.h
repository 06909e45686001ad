// The input phase: srconfig, Dirdata, the listing directory and the upload
// listing file read into the run tables. Everything the other phases know
// of the host's files comes from here.
// Errors: a failed operation raises StepFailure, which the failure policy
// skips or lets through; a file the run cannot go on with raises RunStopped.
#pragma once

#include <memory>
#include <string>

#include "core/failure_policy.h"
#include "core/listing_table.h"
#include "core/run_records.h"
#include "core/run_tables.h"

namespace mg {

// What is wrong with srconfig, if anything, goes into place.settingsProblem.
void loadSettings(const FileSystem& fs, RunSettings& settings, ListingPlace& place);
void loadTargetDirs(const FileSystem& fs, TargetDirTable& table, RunSettings& settings,
                    StartNotes& notes);
// Before anything is shown: a listing directory that cannot be entered is
// taken only when the start directory can serve instead.
void checkListingDirectory(const FileSystem& fs, const RunSettings& settings,
                           const ListingPlace& place, StartNotes& notes);
// With a drive map: every DOS path of srconfig and Dirdata must have its
// drive in the map, or the run stops before anything is shown.
void checkMappedPaths(const DriveMap& drives, const RunSettings& settings,
                      const TargetDirTable& dirs);
void enterListingDirectory(const FileSystem& fs, const RunSettings& settings, ListingPlace& place,
                           const FailurePolicy& policy);
void readListings(const FileSystem& fs, const ListingPlace& place, ListingTable& table);

}  // namespace mg
