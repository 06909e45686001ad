// Undo of the last run, from the record its journal kept: as long as the
// move script has not been carried out, every file goes back to what it was
// before the run, and what the host appended since stays.
//
// Everything is checked before anything is changed. The undo is journaled
// like a run: its new upload listing file is written under a temporary name,
// and its rename over the old one is the commit point; after it, the
// directory files lose the run's bytes exactly as a rollback takes them.
#include "core/failure_policy.h"
#include "files/files.h"
#include "output/file_moves.h"
#include "output/host_appends.h"
#include "output/journal_files.h"
#include "output/output_phase.h"
#include "output/pending_moves.h"
#include "output/run_log.h"
#include "output/uploads_commit.h"
#include "platform/console.h"
#include "platform/hashes.h"
#include "platform/names.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

[[noreturn]] void stop(const std::string& what, const std::string& state) {
  stopWithReport({"The undo stopped with an error:", what, state});
}

std::vector<std::string> problems(const FileSystem& fs, const Journal& journal,
                                  const UploadSource& uploads) {
  const JournalBegin& begin = journal.begin;
  std::vector<std::string> found;
  std::vector<std::string> appended;
  try {
    appended = appendedBytes(fs, journal);
  } catch (const StepFailure& failure) {
    found.push_back(failure.what + ".");
  }
  for (std::size_t i = 0; i < appended.size(); ++i) {
    std::string why = dirMismatch(fs, journal.dirs[i], appended[i]);
    if (!why.empty()) found.push_back(journal.dirs[i].name + " " + why + ".");
  }
  if (uploads.size < begin.runPartSize ||
      hashHeld(uploads.file, begin.runPartSize, Hash::digest) != begin.runPartDigest) {
    found.push_back("Uploads no longer begins with what the run wrote.");
  }
  FileStatus backup = statusOf(fs, "uploads.bac");
  if (backup.kind != EntryKind::file || backup.size != begin.asReadSize ||
      !beginsWith(fs, "uploads.bac", begin.asReadSize, begin.asReadDigest)) {
    found.push_back("uploads.bac is not the copy of Uploads that the run made.");
  }
  FileStatus script = statusOf(fs, scriptName);
  const std::string moves = script.kind == EntryKind::file ? readWholeFile(fs, scriptName) : "";
  const std::string elsewhere = movesMadeElsewhere(fs, journal);
  if (!elsewhere.empty()) found.push_back("Nothing is moved back: " + elsewhere + ".");
  if (journal.movesDone) {
    // --move made the moves itself; copyem.bat holds the ones left, if any.
    for (const std::string& line : madeMoveLines(journal)) {
      const MoveLine move = parseMoveLine(line);
      if (statusOf(fs, destinationOf(move)).kind != EntryKind::file) {
        found.push_back(move.name + " is no longer in " + move.to + ": it cannot be moved back.");
      }
    }
    const std::string left = scriptDigestLeft(journal);
    const bool asLeft = left.empty() ? script.kind == EntryKind::missing : digestOf(moves) == left;
    if (!asLeft) {
      found.push_back("copyem.bat is not the one --move left: it counts as carried out.");
    } else {
      for (const std::string& file : movesCarriedOut(fs, moves)) {
        found.push_back("copyem.bat has been carried out: " + file);
      }
    }
  } else if (script.kind != EntryKind::file || digestOf(moves) != begin.scriptDigest) {
    found.push_back("copyem.bat is missing or changed: it counts as carried out, and the files");
    found.push_back("  it moved cannot be put back from here.");
  } else if (!fs.drives.empty()) {
    // Carrying copyem.bat out does not change it; where the directories can
    // be seen, the files say whether it was.
    const std::vector<std::string> moved = movesCarriedOut(fs, moves);
    if (!moved.empty()) {
      found.push_back("copyem.bat has been carried out: these files are no longer in the upload");
      found.push_back(
          "  directory but in their DIR's directory, and cannot be put back from here:");
      for (const std::string& file : moved) found.push_back("  " + file);
    }
  }
  return found;
}

void showPlan(Console& console, const Journal& journal, bool askFirst) {
  // Which run: the journal of a run of 1.4 does not say when it was.
  const std::string when =
      journal.begin.startedAt.empty() ? "" : " (" + journal.begin.startedAt + ")";
  std::vector<std::string> lines{"Undo the last run" + when + ": " +
                                 std::to_string(journal.begin.distributed) +
                                 " listing(s) go back into Uploads."};
  for (const JournalDir& dir : journal.dirs) {
    lines.push_back("  " + dir.name + " loses " + std::to_string(dir.listings) + " listing(s).");
  }
  if (journal.movesDone) {
    lines.push_back("The " + std::to_string(madeMoveLines(journal).size()) +
                    " file(s) that --move moved go back to the upload directory.");
  }
  lines.push_back("copyem.bat will be removed.");
  if (journal.begin.oldScriptKept) {
    lines.push_back(journal.begin.joinedOldDigest.empty()
                        ? "copyem.old goes back to being copyem.bat."
                        : "copyem.bat and copyem.old go back to what they held before the run.");
  }
  if (!journal.begin.carriedScript.empty()) {
    lines.push_back("copyem.bat goes back to the moves of the run before, which it carried over.");
  }
  lines.push_back("Undo only before copyem.bat is carried out: the files it moves cannot be");
  lines.push_back("put back from here.");
  lines.push_back("");
  // A summary longer than the screen goes page by page, so that its first
  // lines are read before the question: "more" on row 25 and any key.
  const int lastRow = shownRows(console) - 1;
  for (const std::string& line : lines) {
    if (askFirst && consoleScreen(console).row >= lastRow) {
      moveCursor(console, shownRows(console), 1);
      print(console, "more");
      waitKey(console);
      clearViewport(console);
      moveCursor(console, 5, 1);
    }
    printLine(console, line);
  }
  if (askFirst)
    print(console, "Press Y to undo the last run, any other key to leave everything as it is. ");
}

// The last run's journal, if it can be undone at all, and the upload
// listing file held open; false when there is no run to undo. Stops with
// the report of why not.
bool loadLastRun(const FileSystem& fs, Journal& journal, UploadSource& uploads) {
  try {
    journal = readJournal(fs);
    if (!isComplete(journal)) return false;
    if (!journal.damage.empty()) {
      stop(std::string(journalName) + " is damaged: " + journal.damage + ".",
           "Nothing was changed. A normal start says what to do about it.");
    }
    if (journal.version < slotsFormat) {
      stop("The last run was made by an earlier version of marrowgate (journal format " +
               std::to_string(journal.version) +
               "), whose digests this version does not check: it cannot undo that run.",
           "Nothing was changed.");
    }
    uploads.path = uploadsTarget(fs, journal);
    uploads.file = holdForReading(fs, uploads.path);
    uploads.size = heldStatus(uploads.file).size;
    uploads.quickHash = hashHeld(uploads.file, uploads.size, Hash::quick);
  } catch (const StepFailure& failure) {
    stop(failure.what, "Nothing was changed.");
  }
  std::vector<std::string> found;
  try {
    found = problems(fs, journal, uploads);
  } catch (const StepFailure& failure) {
    found.push_back(failure.what);
  }
  if (!found.empty()) {
    found.insert(found.begin(), "The last run cannot be undone; nothing was changed:");
    stopWithReport(std::move(found));
  }
  return true;
}

// The undo's own steps of the commit: uploads.bac and what the host
// appended since, under the temporary name, the moves of --move taken back
// first. Stops with the report of where the files are when it fails.
void commitUndo(const FileSystem& fs, Journal& journal, UploadSource& uploads) {
  const JournalBegin& begin = journal.begin;
  UploadsCommit commit;
  commit.target = uploads.path;
  commit.temp = parentDirectory(uploads.path) + "/" + undoTempName;
  commit.finish = Resolution::finishUndo;
  commit.open = [&] {
    appendJournal(fs, encodeUndo());
    journal.state = JournalState::undoing;
  };
  std::uint64_t since = 0;
  commit.write = [&] {
    // What --move moved goes back first: the listings follow their files.
    if (journal.movesPlanned) makeMoves(fs, journal, MoveDirection::backward);
    // What the upload listing file held before the run, then every byte
    // after the run's own part: what the host appended during and since.
    std::string before = readWholeFile(fs, "uploads.bac");
    if (digestOf(before) != begin.asReadDigest) {
      throw StepFailure{"uploads.bac was changed during the undo"};
    }
    const FileStatus like = heldStatus(uploads.file);
    hostAppends(fs, uploads);  // fails when the file was rewritten meanwhile
    const std::string after = readHeld(uploads.file, begin.runPartSize);
    since = after.size();
    createFile(fs, commit.temp, before + after, &like);
    syncDirectoryOf(fs, commit.temp);
  };
  commit.commitRecord = [&] {
    journal.state = JournalState::undoReady;
    journal.undoCarried = since;
    appendJournal(fs, encodeUndoReady(journal.undoCarried));
  };
  commit.renamed = [] {};
  try {
    commitUploads(fs, commit, journal, uploads.file);
  } catch (const CommitFailed& failed) {
    switch (failed.side) {
      case CommitSide::committed:
        stop(failed.what,
             "The undo is in place: Uploads is back as it was. What is left could not be "
             "confirmed on disk; the next start finishes it.");
      case CommitSide::finishedAnyway:
        stop(failed.what, "The call that failed had done its work: the last run is undone.");
      case CommitSide::unresolved:
        // The next start gives the undo up, or finishes it, as the files say.
      case CommitSide::notBegun:
      case CommitSide::rolledBack:
        stop(failed.what, "Nothing was changed.");
    }
  }
}

// The last lines, and the run log's entry.
void reportUndone(Console& console, const FileSystem& fs, const Journal& journal) {
  const JournalBegin& begin = journal.begin;
  printWrapped(console, "The last run has been undone: " + std::to_string(begin.distributed) +
                            " listing(s) are back in Uploads, copyem.bat is removed.");
  std::vector<std::string> logged{std::to_string(begin.distributed) +
                                  " listing(s) back in Uploads"};
  for (const JournalDir& dir : journal.dirs) {
    logged.push_back(dir.name + " lost " + std::to_string(dir.listings) + " listing(s)");
  }
  std::string unlogged = appendRunLog(fs, "undo", logged);
  if (!unlogged.empty())
    printWrapped(console, std::string(runLogName) + " could not be written: " + unlogged);
}

}  // namespace

RunEnd undoLastRun(Console& console, const FileSystem& fs, bool askFirst) {
  moveCursor(console, 5, 1);
  Journal journal;
  UploadSource uploads;
  if (!loadLastRun(fs, journal, uploads)) {
    printLine(console, "There is no run to undo; nothing was changed.");
    return RunEnd::normal;
  }
  showPlan(console, journal, askFirst);
  if (askFirst) {
    std::string key = waitKey(console);
    printLine(console, "");
    if (key != "Y" && key != "y") {
      printLine(console, "Nothing was changed.");
      return RunEnd::quit;
    }
  }
  commitUndo(fs, journal, uploads);
  reportUndone(console, fs, journal);
  return RunEnd::normal;
}

}  // namespace mg
