// What the writing phase did, as the last screen, the run log and the
// report of a failure end say it.
#pragma once

#include <string>
#include <vector>

#include "core/run_tables.h"
#include "output/distribution_plan.h"
#include "output/output_phase.h"
#include "platform/console.h"

namespace mg {

// How far the writing phase came.
enum class WritingStage { nothingChanged, journaled, committed };

struct Outcome {
  WritingStage stage = WritingStage::nothingChanged;
  std::string rollback;     // how the rollback after a failure went
  std::string unconfirmed;  // past the commit point: what could not be finished
  int arrived = 0;          // listings the host appended during the run
  bool ownerKept = true;
  bool oldScriptKept = false;
  int oldScriptMoves = 0;         // move lines copyem.old holds after the run
  bool finishedAnyway = false;    // the failing call had done its work
  std::string movesStopped;       // --move: why its moves stopped
  int moved = 0;                  // --move: files moved
  std::vector<std::string> left;  // --move: the moves left, with why

  // What the files hold now, for the report of a failure end.
  std::string note() const;
};

// The last screen's lines from row 15: the counts, what else the files
// hold, the moves left; and the run logged.
WritingReport showOutcome(Console& console, const FileSystem& fs, const WritingInputs& inputs,
                          const TargetDirTable& dirs, const ListingTable& table,
                          const DistributionPlan& plan, const Outcome& outcome);

}  // namespace mg
