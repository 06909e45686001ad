/*
 * Fills a Run in two stages and renders its outcome as text. The first stage reads the settings,
 * the directory table and the rules; the second, called once the listings are in, gathers listed
 * names, uploads and carried moves. The report plans the distribution from those same tables and
 * picks the move lines out of a script built in memory.
 */
#include "run/run_start.h"

#include "assign/unattended.h"
#include "input/dir_index.h"
#include "input/drive_map.h"
#include "input/input_phase.h"
#include "input/rules_reader.h"
#include "output/distribution_plan.h"
#include "output/pending_moves.h"
#include "platform/disk.h"
#include "platform/names.h"
#include "platform/shown_text.h"

namespace mg {

void readHostTables(const RunRequest& request, Run& run) {
  const FileSystem& fs = run.files;
  RunSettings& settings = run.settings;
  TargetDirTable& dirs = run.dirs;
  run.policy.setFailureMode(FailureMode::skipStep);
  // Checked before srconfig is read, so a refused --move ends the run early; a disk that takes
  // drive letters itself needs no map.
  if (request.move && !fs.disk.takesDriveLetters() && fs.drives.empty()) {
    endRun(RunEnd::usage, std::string("marrowgate: --move needs a drive map (") + driveMapName +
                              " beside srconfig, or --drive=C:=DIR): the moves are carried out "
                              "in the directories the map names");
  }
  run.policy.runStep([&] { loadSettings(fs, settings, run.place); });
  run.policy.runStep([&] { loadTargetDirs(fs, dirs, settings, run.notes); });
  checkMappedPaths(fs.drives, settings, dirs);
  checkListingDirectory(fs, settings, run.place, run.notes);
  // The rules are read against the DIR table, so this has to follow loadTargetDirs.
  RulesRead read = readRules(fs, request.rulesFile, dirs);
  if (!read.error.empty()) endRun(RunEnd::usage, "marrowgate: " + read.error);
  // A dry run passes batch as false, so it gets past this without a rules file.
  if (request.batch && read.file.empty()) {
    endRun(RunEnd::usage, std::string("marrowgate: a batch run needs a rules file (") +
                              defaultRulesName +
                              " beside srconfig, or --rules=FILE): one that "
                              "kept every listing would change nothing");
  }
  run.rules.rules = std::move(read.rules);
  run.rules.file = read.file;
  run.options.batch = request.batch;
  run.options.move = request.move;
}

void indexTheBoard(Run& run) {
  const FileSystem& fs = run.files;
  run.policy.runStep([&] { run.listed = indexNames(fs, run.dirs, run.listings, run.notes); });
  run.policy.runStep(
      [&] { run.uploads = indexUploadDirectory(fs, run.settings, run.dirs, run.notes); });
  // Comes last because it takes the uploads indexed just above, along with run.earlier as the
  // caller left it.
  run.policy.runStep([&] {
    run.carried = carryPendingMoves(fs, run.settings, run.earlier, run.uploads, run.notes);
  });
}

std::string unattendedReport(const std::vector<std::string>& decisions, const Run& run) {
  const ListingTable& table = run.listings;
  std::string text;
  // Names and DIR names come from the host's files: shown as the screens
  // show them.
  for (const std::string& line : decisions) text += shownBytes(line, line.size()) + "\n";
  const DistributionPlan plan = planDistribution(run.settings, table, run.carried);
  const std::string whole = wholeText(
      [&](ChunkedText& out) { makeMoveScript(run.settings, run.dirs, table, plan, out); });
  std::string_view script = whole;
  // Steps by CRLF: in "echo on\r\nmove ..." the first line ends at 7 and is dropped, and the next
  // starts at 9 and is kept.
  for (std::size_t at = 0; at < script.size();) {
    std::size_t end = script.find("\r\n", at);
    std::string_view line = script.substr(at, end - at);
    if (line.substr(0, 5) == "move ") text += shownBytes(line, line.size()) + "\n";
    at = end + 2;
  }
  return text + decisionSummary(table) + "\n";
}

}  // namespace mg
