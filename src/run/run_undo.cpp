#include "platform/console.h"
#include "platform/files.h"
#include "run/driver.h"
#include "run/phases.h"
#include "run/title.h"

namespace mg {

RunEnd runUndo() {
  RunSettings settings;
  try {
    setFailureMode(FailureMode::skipStep);
    setReportNote({});
    runStep([&] { loadSettings(settings); });
    runStep([&] { showTitle(); });
    // As a run starts: the listing directory, the lock, and whatever a run
    // or an undo left unfinished.
    runStep([&] {
      enterListingDirectory(settings);
      takeRunLock(settings);
      resolveUnfinishedRun(settings);
    });
    undoLastRun(settings);
    endRun(RunEnd::normal);
  } catch (const RunEnded& ended) {
    return ended.how;
  } catch (const RunInterrupted&) {
    closeAllQuietly();
    return RunEnd::quit;
  }
}

}  // namespace mg
