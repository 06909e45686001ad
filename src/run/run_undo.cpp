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

RunEnd runUndo(Console& console, const RunRequest& request, RunReport* report) {
  Run run(console, request);
  const FileSystem& fs = run.files;
  RunEnd end = RunEnd::normal;
  try {
    end = runBody(console, [&] {
            RunLock lock;  // held to the end of the run
            run.policy.setFailureMode(FailureMode::skipStep);
            run.policy.runStep([&] { loadSettings(fs, run.settings, run.place); });
            showTitle(console);
            // As a run starts: the listing directory, the lock, and whatever a run
            // or an undo left unfinished.
            run.policy.runStep([&] {
              enterListingDirectory(fs, run.settings, run.place, run.policy);
              lock = takeRunLock(fs, run.place);
              run.earlier = resolveUnfinishedRun(console, fs, run.notes);
            });
            if (undoLastRun(console, fs, !request.yes) == RunEnd::quit) endRun(RunEnd::quit);
          }).how;
  } catch (const RunInterrupted&) {
    end = RunEnd::quit;
  }
  if (report != nullptr) {
    report->end = end;
    (end == RunEnd::normal ? report->output : report->errors) =
        screenText(consoleScreen(console), 5);
  }
  return end;
}

}  // namespace mg
