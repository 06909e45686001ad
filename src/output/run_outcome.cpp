/*
 * Tells the operator how a run ended. Outcome::note words the state of the files by the stage the
 * writing reached. showOutcome puts the counts and special cases on the screen, copies some of
 * them into the report, and then has logRun write the same run to the log. The log comes last, so
 * that its own failure can still be shown and returned.
 */
#include "output/run_outcome.h"

#include <vector>

#include "core/prefetch.h"
#include "format/safe_name.h"
#include "output/run_log.h"
#include "platform/console.h"

namespace mg {

// The first two stages answer at once; only a committed run goes on to the cases below. Stopped
// moves are told before `finishedAnyway`, and what could not be confirmed is the answer when
// neither applies.
std::string Outcome::note() const {
  switch (stage) {
    case WritingStage::nothingChanged:
      return "Nothing was changed.";
    case WritingStage::journaled:
      return rollback;
    case WritingStage::committed:
      break;
  }
  if (!movesStopped.empty()) {
    return "The run's results are in place: Uploads was replaced and the DIR files hold their "
           "listings. Its moves (--move) stopped: " +
           movesStopped + " The next start finishes them.";
  }
  if (finishedAnyway) {
    return "The call that failed had done its work: the run's results are all in place, "
           "Uploads replaced and the DIR files holding their listings.";
  }
  return "The run's results are in place: Uploads was replaced and the DIR files hold their "
         "listings. What is left could not be confirmed on disk: " +
         unconfirmed + " The next start finishes it.";
}

namespace {

// The run's lines of MGATE.LOG: one for each listing that went to a DIR.
std::string logRun(const FileSystem& fs, const WritingInputs& inputs, const TargetDirTable& dirs,
                   const ListingTable& table, const Outcome& outcome) {
  RunLogEntry entry(fs, inputs.options.batch ? "batch run" : "run");
  // Each DIR's part of its lines made once: a million lines are a second's
  // work when each is put together afresh.
  std::vector<std::string> tails;
  int kept = 0;
  // Listings count from 1, up to and including the last. The prefetch checks its own bound: with
  // 20 listings it stops after the fourth, whose look ahead reaches slot 20.
  for (int p = 1; p <= last(table); ++p) {
    const Listing& listing = table.slots[static_cast<std::size_t>(p)];
    // Each name would wait for memory unless asked for a few listings ahead.
    if (p + 16 <= last(table)) prefetch(table.slots[static_cast<std::size_t>(p) + 16].at);
    if (isKept(listing)) {
      ++kept;
      continue;
    }
    const auto d = static_cast<std::size_t>(listing.dirNumber);
    // Grows to the highest DIR number met so far, so numbers without a listing leave empty
    // strings. A finished tail is never empty, which makes emptiness the sign for "not made yet".
    if (d >= tails.size()) tails.resize(d + 1);
    if (tails[d].empty()) {
      tails[d] = " -> DIR " + std::to_string(listing.dirNumber) + ' ';
      // Escaped here once per DIR, because addEnded writes its pieces as they are. A number beyond
      // the table gets a line without a name.
      if (d < dirs.dirs.size()) tails[d] += logEscaped(dirs.dirs[d].name);
      tails[d] += "\r\n";
    }
    // A name the move script takes holds no byte the log escapes.
    const std::string_view name = trimmedFileNameView(firstLineOf(listing));
    // The test spares nearly every name a copy; only one that holds an escaped byte is built anew.
    if (!needsLogEscape(name)) {
      entry.addEnded(name, tails[d]);
    } else {
      entry.addEnded(logEscaped(name), tails[d]);
    }
  }
  std::string counts = "kept " + std::to_string(kept) + ", arrived during the run " +
                       std::to_string(outcome.arrived);
  if (outcome.oldScriptKept) counts += ", the last run's moves joined to copyem.old";
  entry.add(counts);
  if (!inputs.earlier.undoTakenAway.empty())
    entry.add(inputs.earlier.undoTakenAway + " can no longer be undone");
  if (outcome.oldScriptMoves > 0) {
    entry.add("copyem.old holds " + std::to_string(outcome.oldScriptMoves) +
              " move(s) of earlier runs");
  }
  if (inputs.options.move) {
    entry.add("moved " + std::to_string(outcome.moved) + " file(s) (--move), " +
              std::to_string(outcome.left.size()) + " left in copyem.bat");
    // The name goes in as the second piece, and add escapes it if needed.
    for (const std::string& left : outcome.left) entry.add("  left: ", left);
  }
  return entry.finish();
}

}  // namespace

// Expects a run whose results are in place: the texts state them as done. The plan gives the
// counts, the outcome what happened beyond them.
WritingReport showOutcome(Console& console, const FileSystem& fs, const WritingInputs& inputs,
                          const TargetDirTable& dirs, const ListingTable& table,
                          const DistributionPlan& plan, const Outcome& outcome) {
  WritingReport report;
  moveCursor(console, 15, 10);
  printLine(console, std::to_string(plan.distributed) + " listing(s) went to " +
                         std::to_string(plan.dirs.size()) + " DIR(s); " +
                         std::to_string(plan.kept) + " kept.");
  moveCursor(console, 16, 10);
  printLine(console, "Listings that arrived during the run and wait in Uploads: " +
                         std::to_string(outcome.arrived));
  // The next free row. Each message below that applies takes one and moves it on, so the order of
  // the blocks is the order on the screen and no gaps appear.
  int row = 17;
  if (!outcome.ownerKept) {
    moveCursor(console, row++, 10);
    printLine(console, "Uploads could not be given back its owner; its permissions were kept.");
  }
  if (outcome.oldScriptMoves > 0) {
    const std::string kept = "copyem.old holds " + std::to_string(outcome.oldScriptMoves) +
                             " move(s) of earlier runs" +
                             (outcome.oldScriptKept ? " (the last run's joined)." : ".");
    moveCursor(console, row++, 10);
    printLine(console, kept);
    report.lines.push_back(kept);
  }
  if (inputs.options.move) {
    // With 5 moved and 2 left this reads "5 file(s) moved to their DIR's directory; copyem.bat
    // holds the 2 left:", and the names follow.
    const std::string moves =
        std::to_string(outcome.moved) + " file(s) moved to their DIR's directory; " +
        (outcome.left.empty()
             ? std::string("copyem.bat removed, delete.bat not called.")
             : "copyem.bat holds the " + std::to_string(outcome.left.size()) + " left:");
    moveCursor(console, row++, 10);
    printLine(console, moves);
    report.lines.push_back(moves);
    for (std::size_t i = 0; i < outcome.left.size(); ++i) {
      report.lines.push_back("  " + outcome.left[i]);
      // Goes on instead of ending the loop: a full screen takes no more names, but the report
      // still needs the rest.
      if (row >= shownRows(console)) continue;
      moveCursor(console, row++, 12);
      // Cut to what fits on the row from column 12.
      print(console, outcome.left[i].substr(0, screenColumns - 12));
    }
  }
  if (!inputs.earlier.undoTakenAway.empty()) {
    std::string gone = inputs.earlier.undoTakenAway + " can no longer be undone.";
    // The text comes from notePendingScript and begins with "the last run" or "the run of", so
    // only its first letter has to change for a sentence of its own. The log uses it unchanged.
    gone[0] = 'T';
    moveCursor(console, row++, 10);
    // Only the screen gets the shortened text; the report keeps the whole sentence.
    printLine(console, gone.substr(0, screenColumns - 10));
    report.lines.push_back(gone);
  }
  report.unlogged = logRun(fs, inputs, dirs, table, outcome);
  if (!report.unlogged.empty()) {
    moveCursor(console, row, 1);
    printLine(console, std::string(runLogName) + " could not be written: " + report.unlogged);
  }
  return report;
}

}  // namespace mg
