// The phases of a run, in the order runUtility calls them. Each works on the
// run tables it is given and on nothing else.
#pragma once

#include "run/run_tables.h"

namespace mg {

void loadSettings(RunSettings& settings);
void loadTargetDirs(TargetDirTable& table, RunSettings& settings);
void showLoadingScreen();
// Before anything is shown: a listing directory that cannot be entered is
// taken only when the start directory can serve instead.
void checkListingDirectory(RunSettings& settings);
// With a drive map: every DOS path of srconfig and Dirdata must have its
// drive in the map, or the run stops before anything is shown.
void checkMappedPaths(const RunSettings& settings, const TargetDirTable& dirs);
void enterListingDirectory(RunSettings& settings);
// One run per listing directory, and an unfinished earlier run resolved
// before anything is read.
void takeRunLock(const RunSettings& settings);
void resolveUnfinishedRun(RunSettings& settings);
void readListings(RunSettings& settings, ListingTable& table);
void clearListingPanel(const ListingTable& table);
// Returns the key that began the run.
std::string showIntroduction(int dirCount, int listingCount, const std::vector<std::string>& notes);
// True when the operator quit.
// From listing `start` on ("-" still goes back through the ones before it).
bool assignListings(const RunSettings& settings, const TargetDirTable& dirs, ListingTable& table,
                    int start = 1);
void writeDistribution(const RunSettings& settings, const TargetDirTable& dirs,
                       const ListingTable& table);

// The other entry: undoes the last run from its journal. Returns when it
// was undone or there was nothing to undo; ends the run otherwise.
// With `askFirst`, it shows what it will do and waits for Y.
void undoLastRun(const RunSettings& settings, bool askFirst = true);

}  // namespace mg
