// The assigning phase: the screens that walk the operator through every
// listing, and the DIR number (or keep) each one is given.
// Errors: a failed operation raises StepFailure, which the failure policy
// skips; the operator's quit is a returned value, Ctrl-C RunInterrupted.
#pragma once

#include <string>
#include <vector>

#include "core/listed_names.h"
#include "core/run_records.h"
#include "core/run_tables.h"
#include "platform/console.h"
#include "platform/names.h"

namespace mg {

// What the assigning looks a listing up in, as the start found it: the
// settings, the rules, the DIR files' names and the upload directory.
struct ListingLookups {
  const FileSystem& files;  // the upload directory's files, where they can be reached
  const RunSettings& settings;
  const SortRules& rules;
  const ListedNames& listed;
  const UploadDirectory& uploads;
};

void showLoadingScreen(Console& console);
void clearListingPanel(Console& console, const ListingTable& table);
// Returns the key that began the run.
std::string showIntroduction(Console& console, int dirCount, int listingCount,
                             const std::vector<std::string>& notes);
// Before the introduction, when a run that ended early left its answers: a
// page of its own that only Y (take them up) or N (start afresh) answers,
// so that the key that begins the run never declines them by the way.
bool askToTakeUpAnswers(Console& console, int answers);
// True when the operator quit.
// From listing `start` on ("-" still goes back through the ones before it).
bool assignListings(Console& console, const ListingLookups& lookups, const TargetDirTable& dirs,
                    ListingTable& table, int start = 1);

}  // namespace mg
