// --dry-run: what a run with the rules would do, on standard output, with
// nothing written and no earlier run resolved.
#include "assign/assign_phase.h"
#include "assign/unattended.h"
#include "files/files.h"
#include "input/dir_index.h"
#include "input/input_phase.h"
#include "output/journal.h"
#include "output/journal_files.h"
#include "output/output_phase.h"
#include "output/pending_moves.h"
#include "platform/console.h"
#include "platform/headless_console.h"
#include "run/driver.h"
#include "run/run_start.h"

namespace mg {
namespace {

struct LockFileMade {
  const FileSystem& fs;
  bool made = false;
  explicit LockFileMade(const FileSystem& files) : fs(files) {}
  LockFileMade(const LockFileMade&) = delete;
  LockFileMade& operator=(const LockFileMade&) = delete;
  ~LockFileMade() {
    if (!made) return;
    try {
      removeIfPresent(fs, lockName);
    } catch (const StepFailure&) {
      // A system that cannot remove an open file: it stays, empty, as a
      // run's lock file would.
    }
  }
};

}  // namespace

RunReport runDryRun(Console& console, const RunRequest& request) {
  RunReport report;
  Run run(console, request);
  const FileSystem& fs = run.files;
  try {
    const RunStopped end = runBody(console, [&] {
      RunLock lock;  // held to the end of the run
      RunRequest dry = request;
      dry.batch = false;  // a dry run without rules shows what keeping everything means
      readHostTables(dry, run);
      // A tree that had no lock file is left without one, however the dry
      // run ends. Removed while the lock is held (declared after it, so
      // gone first): a run that opened it meanwhile finds it no longer
      // named and opens the one it makes (see takeLock).
      LockFileMade made(fs);
      run.policy.runStep([&] {
        enterListingDirectory(fs, run.settings, run.place, run.policy);
        made.made = statusOf(fs, lockName).kind == EntryKind::missing;
        lock = takeRunLock(fs, run.place);
      });
      // An unfinished run is left for a run to resolve: a dry run changes
      // nothing, and its answer would be about files still in flux.
      Journal journal;
      try {
        journal = readJournal(fs);
      } catch (const StepFailure& failure) {
        endRun(RunEnd::failure, "marrowgate: " + failure.what);
      }
      const Resolution resolution =
          journal.damage.empty() ? resolutionOf(fs, journal) : Resolution::rollBack;
      if (resolution != Resolution::none && resolution != Resolution::finished) {
        endRun(RunEnd::failure, std::string("marrowgate: ") + journalName +
                                    " holds a run or an undo that was cut short; a normal start "
                                    "or --batch resolves it first. Nothing was changed.");
      }
      // The last run's copyem.bat, when it is still as it wrote it: a run
      // would carry its moves over (or keep it).
      if (resolution == Resolution::finished) {
        run.earlier.scriptDigest = pendingScript(fs, scriptDigestLeft(journal));
      }
      run.policy.runStep([&] { readListings(fs, run.place, run.listings); });
      indexTheBoard(run);
      std::vector<std::string> decisions = decideByRules(run.lookups(), run.dirs, run.listings);
      report.output = unattendedReport(decisions, run);
    });
    report.end = end.how;
    if (end.how != RunEnd::normal) {
      report.output.clear();
      report.errors = end.message.empty() ? screenText(consoleScreen(console), 2) : end.message;
    }
  } catch (const RunInterrupted&) {
    report.end = RunEnd::quit;
  }
  return report;
}

}  // namespace mg
