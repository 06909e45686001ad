// The run driver: the order of the phases, and the one place that decides
// how a run ends. Errors: what the phases raise is caught here and becomes
// the run's end and exit status.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/failure_policy.h"
#include "platform/console.h"
#include "platform/names.h"

namespace mg {

// Ends the run from the driver: throws RunStopped, caught in runBody.
[[noreturn]] void endRun(RunEnd how, const std::string& message = {});

// Runs the body of a run and says how it ended. The one place that ends a
// run: a stop shows its lines, a failed writing phase its report (the files
// the body opened are closed by then, as it unwound). An interrupt (RunInterrupted) goes on to the
// caller, which knows what the operator had done by then.
RunStopped runBody(Console& console, const std::function<void()>& body);

// What the command line asked of a run.
struct RunRequest {
  std::string rulesFile;  // "" for MGATE.RUL beside srconfig, when there is one
  bool batch = false;     // no operator: the rules decide every listing
  bool yes = false;       // an undo without the question
  bool move = false;      // copyem.bat's moves carried out after the run
  // A host kept for a PC emulator: the directory each drive letter is
  // (MGATE.DRV and --drive); empty otherwise.
  DriveMap drives;
};

// How a run without a terminal ended: what goes to standard output and to
// standard error.
struct RunReport {
  RunEnd end = RunEnd::normal;
  std::string output;
  std::string errors;
  std::string message;  // what the run could not say on its screen (a bad rules file)
};

// The whole run. Returns how it ended; never throws RunStopped.
RunEnd runUtility(Console& console, const RunRequest& request, RunReport* report = nullptr);
// marrowgate --undo: the last run undone, started where a run is started.
RunEnd runUndo(Console& console, const RunRequest& request, RunReport* report = nullptr);
// marrowgate --dry-run: what a run with the rules would do; nothing written.
RunReport runDryRun(Console& console, const RunRequest& request);

}  // namespace mg
