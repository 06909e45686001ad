// A run or an undo cut short (a crash, a power cut, a kill) left its
// journal behind; the next start resolves it before reading anything.
#include "core/failure_policy.h"
#include "files/files.h"
#include "output/journal_files.h"
#include "output/kept_scripts.h"
#include "output/output_phase.h"
#include "output/run_log.h"
#include "platform/console.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

// On the loading screen at once, and among the notes of the introduction
// page, which would draw over it before anyone could read it.
void say(Console& console, StartNotes& notes, std::string_view first, std::string_view second,
         std::string note) {
  moveCursor(console, 12, 1);
  printLine(console, first);
  printLine(console, second);
  showNow(console);
  notes.push_back({StartNote::Kind::recovery, std::move(note)});
}

}  // namespace

// copyem.bat as the last run wrote it: whether it was carried out cannot be
// seen from here, so the run that writes next keeps it.
void notePendingScript(const FileSystem& fs, const Journal& journal, EarlierRun& earlier,
                       StartNotes& notes) {
  earlier.scriptDigest = pendingScript(fs, scriptDigestLeft(journal));
  earlier.scriptRun = journal.begin.startedAt;
  // The journal this run's own replaces is that run's undo.
  if (isComplete(journal) && journal.begin.distributed > 0) {
    earlier.undoTakenAway =
        (journal.begin.startedAt.empty() ? std::string("the last run")
                                         : "the run of " + journal.begin.startedAt) +
        " (" + std::to_string(journal.begin.distributed) + " listings)";
  }
  if (earlier.scriptDigest.empty()) return;
  const int moves = countMoveLines(readWholeFile(fs, scriptName));
  if (moves == 0) return;  // nothing to keep: replaced
  notes.push_back({StartNote::Kind::scriptKept, "copyem.bat of the last run is still here: its " +
                                                    std::to_string(moves) + " move(s) join " +
                                                    oldScriptName});
}

EarlierRun resolveUnfinishedRun(Console& console, const FileSystem& fs, StartNotes& notes) {
  EarlierRun earlier;
  Journal journal;
  try {
    journal = readJournal(fs);
  } catch (const StepFailure& failure) {
    stopBeforeWriting({"The journal of the last run cannot be read:", failure.what});
  }
  if (!journal.damage.empty()) {
    // Guessing here could put listings twice or lose them: the sysop
    // decides, with the file still there to look at.
    stopBeforeWriting({std::string(journalName) + " is damaged: " + journal.damage + ".",
                       "It records a run that may have changed the DIR files and Uploads. Keep",
                       "the file: no run and no --undo can go on while it is there. Look at it",
                       "with a text viewer (each record: a header line, then its fields), set",
                       "the files right by hand, then move it out of the listing directory."});
  }
  try {
    const Resolution resolution = resolutionOf(fs, journal);
    resolve(fs, journal, resolution);
    const char* logged = resolution == Resolution::rollBack      ? "recovery: rolled back"
                         : resolution == Resolution::finishRun   ? "recovery: run finished"
                         : resolution == Resolution::finishUndo  ? "recovery: undo finished"
                         : resolution == Resolution::giveUpUndo  ? "recovery: undo given up"
                         : resolution == Resolution::finishMoves ? "recovery: moves finished"
                                                                 : nullptr;
    if (logged != nullptr) {
      std::string unlogged = appendRunLog(fs, logged, {});
      if (!unlogged.empty()) {
        notes.push_back({StartNote::Kind::other,
                         std::string(runLogName) + " could not be written: " + unlogged});
      }
    }
    if (resolution == Resolution::finished || resolution == Resolution::finishRun ||
        resolution == Resolution::giveUpUndo || resolution == Resolution::finishMoves) {
      notePendingScript(fs, journal, earlier, notes);
    }
    switch (resolution) {
      case Resolution::none:
      case Resolution::finished:
        return earlier;
      case Resolution::rollBack:
        say(console, notes, "An earlier run was cut short before its results were in place;",
            "it has been rolled back: " + std::to_string(journal.dirs.size()) +
                " directory file(s) put back as they were.",
            "An earlier run, cut short before its results were in place, was rolled back.");
        return earlier;
      case Resolution::finishRun:
        say(console, notes, "An earlier run was cut short after its results were in place;",
            "what was left of it (copyem.bat) has been finished.",
            "An earlier run, cut short after its results were in place, was finished.");
        return earlier;
      case Resolution::finishUndo:
        say(console, notes, "An undo of the last run was cut short after its commit point;",
            "it has been finished.", "An undo, cut short after its commit point, was finished.");
        return earlier;
      case Resolution::giveUpUndo:
        say(console, notes, "An undo of the last run was cut short before it changed anything;",
            "it has been given up.",
            "An undo, cut short before it changed anything, was given up.");
        return earlier;
      case Resolution::finishMoves:
        say(console, notes, "The moves of the last run (--move) were cut short;",
            "they have been finished.", "The last run's moves, cut short, were finished.");
        return earlier;
    }
  } catch (const StepFailure& failure) {
    stopBeforeWriting(
        {"An earlier run was cut short, and what it left cannot be resolved:", failure.what});
  }
  return earlier;
}

}  // namespace mg
