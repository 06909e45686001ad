#include "platform/console.h"
#include "platform/files.h"
#include "run/driver.h"
#include "run/phases.h"
#include "run/title.h"

namespace mg {
namespace {

bool escWaiting() { return pollKey() == std::string(1, escKey); }

}  // namespace

RunEnd runUtility() {
  RunSettings settings;
  TargetDirTable dirs;
  ListingTable listings;
  bool drawn = false;
  try {
    setFailureMode(FailureMode::skipStep);
    setReportNote({});
    runStep([&] { loadSettings(settings); });
    runStep([&] { loadTargetDirs(dirs, settings); });
    runStep([&] {
      if (escWaiting()) endRun(RunEnd::quit);
    });
    drawn = true;
    runStep([&] { showTitle(); });
    runStep([&] { showLoadingScreen(); });
    // Before the upload listing file is opened: the listing directory, one
    // run at a time in it, and whatever an earlier run left unfinished.
    runStep([&] {
      enterListingDirectory(settings);
      takeRunLock(settings);
      resolveUnfinishedRun(settings);
    });
    runStep([&] { readListings(settings, listings); });
    runStep([&] { clearListingPanel(listings); });
    runStep([&] { showIntroduction(dirs.count, last(listings), settings.notes); });
    bool quit = false;
    runStep([&] { quit = assignListings(settings, dirs, listings); });
    if (quit) endRun(RunEnd::quit);
    runStep([&] { writeDistribution(settings, dirs, listings); });
    endRun(RunEnd::normal);
  } catch (const RunEnded& ended) {
    return ended.how;
  } catch (const RunInterrupted&) {
    // Ctrl-C, SIGTERM or SIGHUP while waiting for a key: the run ends as a
    // quit does. The writing phase never waits, so it is never cut short.
    if (drawn) clearViewport();
    closeAllQuietly();
    return RunEnd::quit;
  }
}

}  // namespace mg
