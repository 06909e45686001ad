// The output phase: the run lock, whatever an earlier run left unfinished,
// the journaled writing of every result, and the undo of the last run.
// Errors: a failure before anything is written raises RunStopped, one after
// WritingFailed with what the files hold; StepFailure never leaves a phase
// in the writing.
#pragma once

#include <string>
#include <vector>

#include "core/failure_policy.h"
#include "core/run_records.h"
#include "core/run_tables.h"
#include "files/lock_file.h"
#include "platform/console.h"

namespace mg {

// One run per listing directory, and an unfinished earlier run resolved
// before anything is read. The run holds the lock as long as it keeps it.
RunLock takeRunLock(const FileSystem& fs, const ListingPlace& place);
// Returns what the last run left that the writing must know; what was
// done about it goes among the notes.
EarlierRun resolveUnfinishedRun(Console& console, const FileSystem& fs, StartNotes& notes);
// What the last screen said beyond the counts, for a run without a screen
// to say it too: the moves made and left, what was kept, and why the run
// log could not be written ("" when it was).
struct WritingReport {
  std::vector<std::string> lines;
  std::string unlogged;
};
// What the writing takes from the start beside the three tables.
struct WritingInputs {
  const ListingPlace& place;
  RunOptions options;
  const EarlierRun& earlier;
  const CarriedMoves& carried;
};
// Raises WritingFailed, with what the files hold, when a step fails once
// something may have been written.
// It puts `policy` in stopRun mode once everything that can be known is
// checked.
WritingReport writeDistribution(Console& console, const FileSystem& fs, const RunSettings& settings,
                                const TargetDirTable& dirs, const ListingTable& table,
                                const WritingInputs& inputs, FailurePolicy& policy);

// The other entry: undoes the last run from its journal. Returns `normal`
// when it was undone or there was nothing to undo, `quit` when the operator
// said no; raises RunStopped when it cannot.
// With `askFirst`, it shows what it will do and waits for Y.
RunEnd undoLastRun(Console& console, const FileSystem& fs, bool askFirst = true);

}  // namespace mg
