// The assigning phase: the screens that walk the operator through every
// listing, and the DIR number (or keep) each one is given.
// Errors: a failed operation raises StepFailure, which the failure policy
// skips; the operator's quit is a returned value, Ctrl-C RunInterrupted.
#pragma once

#include <string>
#include <vector>

#include "core/run_tables.h"

namespace mg {

void showLoadingScreen();
void clearListingPanel(const ListingTable& table);
// Returns the key that began the run.
std::string showIntroduction(int dirCount, int listingCount, const std::vector<std::string>& notes);
// Before the introduction, when a run that ended early left its answers: a
// page of its own that only Y (take them up) or N (start afresh) answers,
// so that the key that begins the run never declines them by the way.
bool askToTakeUpAnswers(int answers);
// True when the operator quit.
// From listing `start` on ("-" still goes back through the ones before it).
bool assignListings(const RunSettings& settings, const TargetDirTable& dirs, ListingTable& table,
                    int start = 1);

}  // namespace mg
