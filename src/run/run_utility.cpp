#include <algorithm>
#include <iterator>
#include <optional>

#include "assign/saved_answers.h"
#include "assign/unattended.h"
#include "input/dir_index.h"
#include "input/rules_reader.h"
#include "output/distribution_plan.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/headless_console.h"
#include "platform/interrupts_held.h"
#include "run/driver.h"
#include "run/phases.h"
#include "run/title.h"

namespace mg {
namespace {

bool escWaiting() { return pollKey() == std::string(1, escKey); }

// The notes of the start in the order the introduction page gives them:
// the resume question, a recovery, a DIR file not indexed, copyem.bat kept,
// a missing Dirdata, the directory used; anything else after them.
void orderNotes(std::vector<std::string>& notes) {
  auto rank = [](const std::string& note) {
    const char* firsts[] = {"Take up the answers",
                            "An earlier run",
                            "An undo",
                            "Not checked for duplicates",
                            "copyem.bat of the last run",
                            "Dirdata was not found",
                            "srconfig"};
    const int ranks[] = {0, 1, 1, 2, 3, 4, 5};
    for (std::size_t i = 0; i < std::size(firsts); ++i) {
      if (note.rfind(firsts[i], 0) == 0) return ranks[i];
    }
    return 6;
  };
  std::stable_sort(notes.begin(), notes.end(),
                   [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
}

// The table whose answers a quit or an interrupt must not throw away.
ListingTable* answersAtRisk = nullptr;

// A quit keeps the answers given so far in MGATE.ANS, a file of the
// program's own: nothing of the host's is written.
void keepAnswers(const ListingTable& table) {
  bool any = false;
  for (bool answered : table.answered) any = any || answered;
  if (!any) return;
  std::string unsaved = saveAnswers(table);
  if (!unsaved.empty()) {
    moveCursor(24, 1);
    print("The answers could not be kept: " + unsaved);
  }
}

// The rules file, read before anything is shown: a bad one ends the start
// with its file, line and reason (a usage error).
void loadRules(const RunRequest& request, RunSettings& settings, const TargetDirTable& dirs) {
  RulesRead read = readRules(request.rulesFile, dirs);
  if (!read.error.empty()) endRun(RunEnd::usage, "marrowgate: " + read.error);
  if (request.batch && read.file.empty()) {
    endRun(RunEnd::usage, std::string("marrowgate: a batch run needs a rules file (") +
                              defaultRulesName +
                              " beside srconfig, or --rules=FILE): one that "
                              "kept every listing would change nothing");
  }
  settings.rules = std::move(read.rules);
  settings.rulesFile = read.file;
}

}  // namespace

// What the rules decided, the move lines and the summary, as --dry-run and
// --batch print them.
std::string unattendedReport(const std::vector<std::string>& decisions, const RunSettings& settings,
                             const TargetDirTable& dirs, const ListingTable& table) {
  std::string text;
  for (const std::string& line : decisions) text += line + "\n";
  DistributionPlan plan = planDistribution(settings, dirs, table);
  std::string_view script = plan.moveScript;
  for (std::size_t at = 0; at < script.size();) {
    std::size_t end = script.find("\r\n", at);
    std::string_view line = script.substr(at, end - at);
    if (line.substr(0, 5) == "move ") text += std::string(line) + "\n";
    at = end + 2;
  }
  return text + decisionSummary(table) + "\n";
}

RunEnd runUtility() { return runUtility(RunRequest{}); }

RunEnd runUtility(const RunRequest& request, RunReport* report) {
  RunSettings settings;
  TargetDirTable dirs;
  ListingTable listings;
  bool drawn = false;
  std::string output;
  try {
    setFailureMode(FailureMode::skipStep);
    setReportNote({});
    runStep([&] { loadSettings(settings); });
    runStep([&] { loadTargetDirs(dirs, settings); });
    checkMappedPaths(settings, dirs);
    checkListingDirectory(settings);
    loadRules(request, settings, dirs);
    settings.batch = request.batch;
    runStep([&] {
      if (!request.batch && escWaiting()) endRun(RunEnd::quit);
    });
    drawn = true;
    runStep([&] { showTitle(); });
    runStep([&] { showLoadingScreen(); });
    runStep([] { showNow(); });  // before the disk is touched, however slow
    // Before the upload listing file is opened: the listing directory, one
    // run at a time in it, and whatever an earlier run left unfinished.
    runStep([&] {
      enterListingDirectory(settings);
      takeRunLock(settings);
      resolveUnfinishedRun(settings);
    });
    runStep([&] { readListings(settings, listings); });
    runStep([&] { indexDirFiles(settings, dirs); });
    runStep([&] { indexUploadDirectory(settings, dirs); });
    if (request.batch) {
      std::vector<std::string> decisions = decideByRules(settings, dirs, listings);
      output = unattendedReport(decisions, settings, dirs, listings);
    } else {
      // The answers of a run that ended early, offered as the first note.
      const std::vector<SavedAnswer> saved = loadAnswers();
      const int offered = answersFor(saved, listings);
      if (offered > 0) {
        settings.notes.insert(settings.notes.begin(),
                              "Take up the answers of the run that ended early? (Y/N) " +
                                  std::to_string(offered) + " answer(s)");
      }
      orderNotes(settings.notes);
      runStep([&] { clearListingPanel(listings); });
      std::string key;
      runStep([&] { key = showIntroduction(dirs.count, last(listings), settings.notes); });
      int start = 1;
      if (offered > 0 && (key == "Y" || key == "y")) {
        applyAnswers(saved, settings, dirs, listings, start);
        start = std::min(start, std::max(1, last(listings)));
      }
      bool quit = false;
      answersAtRisk = &listings;
      runStep([&] { quit = assignListings(settings, dirs, listings, start); });
      answersAtRisk = nullptr;
      if (quit) {
        keepAnswers(listings);
        endRun(RunEnd::quit);
      }
    }
    {
      // A terminal's console holds them itself, as it reads keys only
      // before the writing.
      std::optional<InterruptsHeld> held;
      if (request.batch) held.emplace();
      runStep([&] { writeDistribution(settings, dirs, listings); });
    }
    // The answers are in the files now; a batch run leaves an interactive
    // run's saved answers alone.
    if (!request.batch) removeAnswers();
    endRun(RunEnd::normal);
  } catch (const RunEnded& ended) {
    if (report != nullptr) {
      report->end = ended.how;
      report->message = ended.message;
      if (ended.how == RunEnd::normal) {
        report->output = output;
      } else {
        report->errors = ended.message.empty() ? screenText(consoleScreen(), 2) : ended.message;
      }
    }
    return ended.how;
  } catch (const RunInterrupted&) {
    // Ctrl-C, SIGTERM or SIGHUP while waiting for a key: the run ends as a
    // quit does. The writing phase never waits, so it is never cut short.
    if (answersAtRisk != nullptr) keepAnswers(*answersAtRisk);
    answersAtRisk = nullptr;
    if (drawn) clearViewport();
    closeAllQuietly();
    if (report != nullptr) report->end = RunEnd::quit;
    return RunEnd::quit;
  }
}

}  // namespace mg
