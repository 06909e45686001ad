#include "assign/assign_phase.h"
#include "files/files.h"
#include "input/input_phase.h"
#include "output/output_phase.h"
#include "platform/console.h"
#include "platform/headless_console.h"
#include "run/driver.h"
#include "run/run.h"
#include "run/title.h"

namespace mg {

RunEnd runUndo(const RunRequest& request, RunReport* report) {
  Run run(request);
  const FileSystem& fs = run.files;
  RunEnd end = RunEnd::normal;
  try {
    end = runBody([&] {
            RunLock lock;  // held to the end of the run
            run.policy.setFailureMode(FailureMode::skipStep);
            run.policy.runStep([&] { loadSettings(fs, run.settings, run.place); });
            showTitle();
            // As a run starts: the listing directory, the lock, and whatever a run
            // or an undo left unfinished.
            run.policy.runStep([&] {
              enterListingDirectory(fs, run.settings, run.place, run.policy);
              lock = takeRunLock(fs, run.place);
              run.earlier = resolveUnfinishedRun(fs, run.notes);
            });
            if (undoLastRun(fs, !request.yes) == RunEnd::quit) endRun(RunEnd::quit);
          }).how;
  } catch (const RunInterrupted&) {
    end = RunEnd::quit;
  }
  if (report != nullptr) {
    report->end = end;
    (end == RunEnd::normal ? report->output : report->errors) = screenText(consoleScreen(), 5);
  }
  return end;
}

}  // namespace mg
