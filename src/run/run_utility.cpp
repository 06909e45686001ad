#include <algorithm>
#include <optional>

#include "assign/assign_phase.h"
#include "assign/saved_answers.h"
#include "assign/unattended.h"
#include "files/files.h"
#include "input/dir_index.h"
#include "input/input_phase.h"
#include "output/output_phase.h"
#include "output/pending_moves.h"
#include "output/run_log.h"
#include "platform/console.h"
#include "platform/headless_console.h"
#include "platform/interrupts_held.h"
#include "run/driver.h"
#include "run/run.h"
#include "run/run_start.h"
#include "run/title.h"

namespace mg {
namespace {

bool escWaiting(Console& console) { return pollKey(console) == std::string(1, escKey); }

// The notes of the start as the introduction page gives them: a recovery,
// a DIR file not indexed, copyem.bat kept, a missing Dirdata, the directory
// used, then anything else.
std::vector<std::string> orderedNotes(std::vector<StartNote> notes) {
  std::stable_sort(notes.begin(), notes.end(),
                   [](const StartNote& a, const StartNote& b) { return a.kind < b.kind; });
  std::vector<std::string> texts;
  for (StartNote& note : notes) texts.push_back(std::move(note.text));
  return texts;
}

// A quit keeps the answers given so far in MGATE.ANS, a file of the
// program's own: nothing of the host's is written.
// Returns the line a quit leaves on standard output.
std::string keepAnswers(Console& console, const FileSystem& fs, const ListingTable& table) {
  int given = 0;
  for (bool answered : table.answered) given += answered ? 1 : 0;
  if (given == 0) return "Nothing was written.";
  std::string unsaved = saveAnswers(fs, table);
  if (!unsaved.empty()) {
    moveCursor(console, 24, 1);
    print(console, "The answers could not be kept: " + unsaved);
    return "Nothing was written; the answers could not be kept: " + unsaved;
  }
  return "Nothing was written; " + std::to_string(given) + " answer(s) wait in MGATE.ANS for the " +
         "next start.";
}

// What a run that wrote leaves on standard output, under its last screen:
// what went where, and what is left to do on the host.
std::string afterTheRun(const Run& run) {
  const DecisionCounts counts = decisionCounts(run.listings);
  const int distributed = counts.distributed;
  std::string text = std::to_string(distributed) + " listing(s) went to " +
                     std::to_string(counts.dirs) + " DIR(s), " + std::to_string(counts.kept) +
                     " kept.";
  if (distributed > 0 && !run.options.move) {
    text += "\nCarry out copyem.bat on the host (" + run.place.path +
            "/copyem.bat);\nuntil then, marrowgate --undo puts everything back.";
  }
  return text;
}

// The introduction (after the question about the answers an earlier run
// kept, when there are any), then the operator's pass over the listings.
// True when the operator quit; `assigning` holds while the keys are the
// listings' (a quit or an interrupt then keeps the answers).
bool assignAtTheKeyboard(Run& run, bool& assigning) {
  Console& console = run.console;
  const FileSystem& fs = run.files;
  ListingTable& listings = run.listings;
  // The answers of a run that ended early, offered as the first note.
  std::string refused;
  const std::vector<SavedAnswer> saved = loadAnswers(fs, last(listings), refused);
  if (!refused.empty()) run.notes.push_back({StartNote::Kind::other, refused});
  const int offered = answersFor(saved, listings);
  const bool takeUp = offered > 0 && askToTakeUpAnswers(console, offered);
  clearListingPanel(console, listings);
  showIntroduction(console, run.dirs.count, last(listings), orderedNotes(run.notes));
  int start = 1;
  if (takeUp) {
    applyAnswers(saved, run.settings, run.dirs, listings, start);
    start = std::min(start, std::max(1, last(listings)));
  }
  assigning = true;
  const bool quit = assignListings(console, run.lookups(), run.dirs, listings, start);
  assigning = false;
  return quit;
}

}  // namespace

RunEnd runUtility(Console& console, const RunRequest& request, RunReport* report) {
  Run run(console, request);
  const FileSystem& fs = run.files;
  ListingTable& listings = run.listings;
  bool drawn = false;
  bool assigning = false;  // in the key loop: a quit or an interrupt keeps the answers
  std::string output;
  WritingReport written;
  try {
    const RunStopped end = runBody(console, [&] {
      RunLock lock;  // held to the end of the run
      readHostTables(request, run);
      run.policy.runStep([&] {
        if (!request.batch && escWaiting(console)) endRun(RunEnd::quit);
      });
      drawn = true;
      showTitle(console);
      showLoadingScreen(console);
      showNow(console);  // before the disk is touched, however slow
      // Before the upload listing file is opened: the listing directory, one
      // run at a time in it, and whatever an earlier run left unfinished.
      run.policy.runStep([&] {
        enterListingDirectory(fs, run.settings, run.place, run.policy);
        lock = takeRunLock(fs, run.place);
        run.earlier = resolveUnfinishedRun(console, fs, run.notes);
      });
      run.policy.runStep([&] { readListings(fs, run.place, listings); });
      indexTheBoard(run);
      if (request.batch) {
        std::vector<std::string> decisions = decideByRules(run.lookups(), run.dirs, listings);
        output = unattendedReport(decisions, run);
      } else {
        bool quit = false;
        run.policy.runStep([&] { quit = assignAtTheKeyboard(run, assigning); });
        if (quit) {
          output = keepAnswers(console, fs, listings) + "\n";
          endRun(RunEnd::quit);
        }
      }
      // The duplicate check is over: its index of the DIR files' names
      // gives its memory to the writing.
      run.listed = {};
      // A terminal's console holds them itself, as it reads keys only
      // before the writing.
      std::optional<InterruptsHeld> held;
      if (request.batch) held.emplace();
      run.policy.runStep([&] {
        written = writeDistribution(console, fs, run.settings, run.dirs, listings,
                                    run.writingInputs(), run.policy);
      });
      // The answers are in the files now; a batch run leaves an interactive
      // run's saved answers alone.
      if (!request.batch) {
        removeAnswers(fs);
        output = afterTheRun(run) + "\n";
      }
    });
    if (report != nullptr) {
      report->end = end.how;
      report->message = end.message;
      if (end.how == RunEnd::quit && !request.batch) {
        report->output = output;
      } else if (end.how == RunEnd::normal) {
        report->output = output;
        for (const std::string& line : written.lines) report->output += line + "\n";
        // The run succeeded; its log did not: said, with the run's status.
        if (!written.unlogged.empty()) {
          report->errors = "marrowgate: " + std::string(runLogName) +
                           " could not be written: " + written.unlogged + "\n";
        }
      } else {
        // A stop before the writing says why from row 12, under the
        // loading screen's words, which are no part of it.
        report->errors = !end.message.empty() ? end.message
                         : !end.lines.empty() ? screenText(consoleScreen(console), 12)
                                              : screenText(consoleScreen(console), 2);
      }
    }
    return end.how;
  } catch (const RunInterrupted&) {
    // Ctrl-C, SIGTERM or SIGHUP while waiting for a key: the run ends as a
    // quit does. The writing phase never waits, so it is never cut short.
    // The answers given so far are not thrown away.
    const std::string left =
        assigning ? keepAnswers(console, fs, listings) : "Nothing was written.";
    if (drawn) clearViewport(console);
    if (report != nullptr) {
      report->end = RunEnd::quit;
      report->output = left + "\n";
    }
    return RunEnd::quit;
  }
}

}  // namespace mg
