// A run cut short in its writing phase (a crash, a power cut, a kill) left
// its journal behind; the next start resolves it before reading anything.
#include "output/journal_files.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/step_failure.h"
#include "run/error_report.h"
#include "run/phases.h"

namespace mg {

void resolveUnfinishedRun(const RunSettings&) {
  try {
    Journal journal = readJournal();
    if (!journal.valid) {
      // No journal, or one whose first record never reached the disk: that
      // run had changed nothing.
      discardJournal();
      return;
    }
    if (journal.complete) {
      // The record of the last run, kept for an undo; an undo of it may
      // have been cut short.
      if (!journal.undoBegun) return;
      moveCursor(12, 1);
      if (journal.undoReady && statusOf(journal.undoTemp).kind == EntryKind::missing) {
        finishUndo(journal);
        printLine("An undo of the last run was cut short after its commit point;");
        printLine("it has been finished.");
      } else {
        abandonUndo(journal.undoTemp);
        printLine("An undo of the last run was cut short before it changed anything;");
        printLine("it has been given up.");
      }
      return;
    }
    moveCursor(12, 1);
    if (pastCommitPoint(journal)) {
      finishCommitted(journal);
      printLine("An earlier run was cut short after its results were in place;");
      printLine("what was left of it (copyem.bat) has been finished.");
    } else {
      rollBack(journal);
      printLine("An earlier run was cut short before its results were in place;");
      printLine("it has been rolled back: " + std::to_string(journal.dirs.size()) +
                " directory file(s) put back as they were.");
    }
  } catch (const StepFailure& failure) {
    stopBeforeWriting(
        {"An earlier run was cut short, and what it left cannot be resolved:", failure.what});
  }
}

}  // namespace mg
