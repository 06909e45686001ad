#include "output/journal_files.h"

#include "files/files.h"
#include "format/dos_lines.h"
#include "output/file_moves.h"
#include "output/file_splice.h"
#include "output/kept_scripts.h"
#include "output/old_journals.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

bool exists(const std::string& name) { return statusOf(name).kind != EntryKind::missing; }

// How one directory file stands against its journal record.
struct DirCheck {
  enum class Verdict { restore, alreadyRestored, mismatch } verdict = Verdict::restore;
  std::string why;
  std::uint64_t runAt = 0;     // where the run's bytes begin
  std::uint64_t runBytes = 0;  // how many of the run's bytes the file holds
};

std::uint64_t baseOf(const JournalDir& dir) {
  return dir.sizeBefore - (dir.ctrlZDropped && dir.sizeBefore > 0 ? 1 : 0);
}

// With `whole`, only the run's bytes in full count (an undo of a finished
// run); otherwise a write cut short counts too (a rollback).
// `after` is the file's bytes from where the run's began (baseOf): the
// file before them is never read, however large.
DirCheck checkBytes(const JournalDir& dir, std::string_view run, std::string_view after,
                    bool whole) {
  DirCheck result;
  const std::uint64_t base = baseOf(dir);
  result.runAt = base;
  if (after.substr(0, run.size()) == run) {
    result.runBytes = run.size();
  } else if (auto found = run.empty() ? std::string_view::npos : after.find(run);
             found != std::string_view::npos) {
    // The host appended in the moment between the run's look at the end of
    // the file and its write: its bytes stand before the run's, and stay.
    result.runAt = base + found;
    result.runBytes = run.size();
  } else if (!whole && run.substr(0, after.size()) == after) {
    // The run's write was cut short: only part of its bytes reached the disk.
    result.runBytes = after.size();
  } else if (!whole && dir.ctrlZDropped && after == std::string_view(&ctrlZ, 1)) {
    result.verdict = DirCheck::Verdict::alreadyRestored;
  } else {
    result.verdict = DirCheck::Verdict::mismatch;
    result.why =
        "does not hold the run's listings after its first " + std::to_string(base) + " bytes";
  }
  return result;
}

DirCheck check(const JournalDir& dir, std::string_view run, bool whole) {
  DirCheck result;
  const FileStatus status = statusOf(dir.name);
  if (status.kind == EntryKind::missing) {
    if (status.symbolicLink) {
      result.verdict = DirCheck::Verdict::mismatch;
      result.why = "is a symbolic link that leads nowhere";
    } else if (dir.existed || whole) {
      result.verdict = DirCheck::Verdict::mismatch;
      result.why = "is missing";
    } else {
      result.verdict = DirCheck::Verdict::alreadyRestored;
    }
    return result;
  }
  if (status.kind != EntryKind::file) {
    result.verdict = DirCheck::Verdict::mismatch;
    result.why = "is not a regular file";
    return result;
  }
  if (!dir.existed && status.symbolicLink) {
    result.verdict = DirCheck::Verdict::mismatch;
    result.why = "is a symbolic link, which the run did not create";
    return result;
  }
  if (status.size < baseOf(dir)) {
    result.verdict = DirCheck::Verdict::mismatch;
    result.why = "is shorter than before the run";
    return result;
  }
  return checkBytes(dir, run, readFileFrom(dir.name, baseOf(dir)), whole);
}

void restore(const JournalDir& dir, std::string_view run, const DirCheck& state) {
  if (!dir.existed) {
    removeCreatedFile(dir.name, state.runBytes);
    return;
  }
  // The dropped Ctrl-Z comes back only where nothing follows: in front of
  // another writer's bytes it would hide them from the host's readers.
  Splice splice{state.runAt, state.runBytes, {}, {}, baseOf(dir)};
  if (dir.ctrlZDropped && state.runAt == baseOf(dir)) splice.insertAtEnd = std::string(1, ctrlZ);
  spliceFile(dir.name, splice, [&](std::string_view bytes) {
    DirCheck again = checkBytes(dir, run, bytes, false);
    return again.runAt == state.runAt && again.runBytes == state.runBytes
               ? std::string()
               : "changed during the rollback";
  });
}

bool restoredBefore(const Journal& journal, const std::string& name) {
  for (const std::string& done : journal.restored) {
    if (done == name) return true;
  }
  return false;
}

// Past a commit point, what is finished must be the file the commit put in
// place; anything else is not this journal's to change.
void requireCommitted(const Journal& journal, std::uint64_t size, const std::string& digest,
                      const char* what) {
  if (!beginsWith(uploadsTarget(journal), size, digest)) {
    throw StepFailure{std::string("cannot finish the unfinished ") + what + ": \"" +
                      journal.begin.uploadsName + "\" is not the upload listing file it wrote. " +
                      "Nothing was changed; " + journalName + " records the last run."};
  }
}

// Bytes the host appended to the old upload listing file after the last
// look before the rename, found through the file still held open or its
// second name: they go to the end of the new file, once.
void carryGap(const Journal& journal, const HeldFile* old, std::uint64_t oldFrom,
              std::uint64_t newAt) {
  const std::string second = besideUploads(journal, oldUploadsName);
  std::string gap;
  if (old != nullptr) {
    gap = readHeld(*old, oldFrom);
  } else if (exists(second)) {
    std::string bytes = readWholeFile(second);
    if (bytes.size() > oldFrom) gap = bytes.substr(static_cast<std::size_t>(oldFrom));
  }
  if (!gap.empty()) {
    const std::string target = uploadsTarget(journal);
    std::string now = readWholeFile(target);
    const bool carried =
        now.size() >= newAt && now.compare(static_cast<std::size_t>(newAt), gap.size(), gap) == 0;
    if (!carried) appendToFile(target, gap);
  }
  removeIfPresent(second);
}

void syncListingDirectory() { syncDirectoryOf(pathForWriting(journalName)); }

void rollBack(const Journal& journal) {
  std::vector<DirCheck> checks;
  std::string mismatches;
  const std::vector<std::string> appended = appendedBytes(journal);
  for (std::size_t i = 0; i < journal.dirs.size(); ++i) {
    const JournalDir& dir = journal.dirs[i];
    if (restoredBefore(journal, dir.name)) {
      checks.push_back(DirCheck{DirCheck::Verdict::alreadyRestored, {}, 0});
      continue;
    }
    checks.push_back(check(dir, appended[i], false));
    if (checks.back().verdict == DirCheck::Verdict::mismatch) {
      if (!mismatches.empty()) mismatches += "; ";
      mismatches += dir.name + " " + checks.back().why;
    }
  }
  if (!mismatches.empty()) {
    throw StepFailure{"cannot roll back the unfinished run: " + mismatches + ". " +
                      "Nothing was changed; " + journalName + " records what that run appended."};
  }
  // Recorded before any evidence of the run goes, so that a rollback cut
  // short is never taken for a run past its commit point.
  if (journal.state != JournalState::rollingBack &&
      journal.state != JournalState::undoRollingBack) {
    appendJournal(encodeRollback());
  }
  for (std::size_t i = 0; i < journal.dirs.size(); ++i) {
    if (checks[i].verdict != DirCheck::Verdict::restore) continue;
    restore(journal.dirs[i], appended[i], checks[i]);
    appendJournal(encodeRestored(journal.dirs[i].name));
  }
  for (const char* name : {uploadsTempName, oldUploadsName, undoTempName, rebuildTempName}) {
    removeIfPresent(besideUploads(journal, name));
  }
  for (const char* name : {scriptTempName, backupTempName, rebuildTempName, joinedTempName}) {
    removeIfPresent(name);
  }
  syncDirectoryOf(besideUploads(journal, uploadsTempName));
  syncListingDirectory();
  deleteFile(journalName);
  syncListingDirectory();
}

void finishRun(const Journal& journal, const HeldFile* old) {
  const JournalBegin& begin = journal.begin;
  // The run that renamed the file knows it is its own; a later start checks.
  if (old == nullptr) requireCommitted(journal, begin.runPartSize, begin.runPartDigest, "run");
  // The rename that committed is on disk before anything that follows it
  // is done: a copyem.bat in place over an upload listing file that a power
  // cut put back would send files for listings that stayed.
  syncDirectoryOf(uploadsTarget(journal));
  carryGap(journal, old, begin.asReadSize + journal.carried, begin.runPartSize + journal.carried);
  if (exists(scriptTempName)) {
    keepLastScript(journal);
    renameOver(scriptTempName, scriptName);
  }
  removeIfPresent(backupTempName);
  syncDirectoriesOf(uploadsTarget(journal), pathForWriting(journalName));
  appendJournal(encodeComplete());
}

void finishUndo(const Journal& journal, const HeldFile* old) {
  const JournalBegin& begin = journal.begin;
  if (old == nullptr) requireCommitted(journal, begin.asReadSize, begin.asReadDigest, "undo");
  syncDirectoryOf(uploadsTarget(journal));
  carryGap(journal, old, begin.runPartSize + journal.undoCarried,
           begin.asReadSize + journal.undoCarried);
  // Files that --move moved go back to the upload directory first.
  if (journal.movesPlanned) {
    makeMoves(journal, MoveDirection::backward);
    removeMoveTemps(journal);
  }
  const std::string left = scriptDigestLeft(journal);
  if (exists(scriptName) && (fileMatches(scriptName, begin.scriptDigest) ||
                             (!left.empty() && fileMatches(scriptName, left)))) {
    deleteFile(scriptName);
  }
  giveBackKeptScripts(journal);
  // The last run's moves that this run carried over are still to do.
  if (!begin.carriedScript.empty() && !exists(scriptName)) {
    replaceFile(scriptName, scriptTempName, begin.carriedScript);
  }
  syncListingDirectory();
  rollBack(journal);
}

void giveUpUndo(const Journal& journal) {
  // Files the undo had moved back go to their DIR's directory again, as
  // the run left them: before the record, so that a kill here comes back.
  if (journal.movesPlanned) {
    makeMoves(journal, MoveDirection::forward);
    removeMoveTemps(journal);
  }
  // Recorded first: with the temporary file gone and no record of why,
  // the next start would take the undo for one past its commit point.
  appendJournal(encodeUndoStop());
  removeIfPresent(besideUploads(journal, undoTempName));
  removeIfPresent(besideUploads(journal, oldUploadsName));
  syncDirectoryOf(besideUploads(journal, undoTempName));
}

}  // namespace

bool fileMatches(const std::string& name, const std::string& kept) {
  return digestLike(kept, readWholeFile(name)) == kept;
}

void appendJournal(const std::string& record) { appendToFile(journalName, record); }

Journal readJournal() {
  if (statusOf(journalName).kind == EntryKind::missing) return Journal{};
  std::string bytes = readWholeFile(journalName);
  Journal journal = decodeJournal(bytes);
  if (journal.damage.empty() && isRecorded(journal) && bytes.size() > journal.wholeSize) {
    cutBackFile(journalName, journal.wholeSize);
  }
  return journal;
}

std::string uploadsTarget(const Journal& journal) {
  const std::string& name = journal.begin.uploadsName;
  return statusOf(name).symbolicLink ? realPathOf(name) : resolvedPath(name);
}

std::string besideUploads(const Journal& journal, const char* name) {
  std::string target;
  try {
    target = uploadsTarget(journal);
  } catch (const StepFailure&) {
    // No upload listing file to be beside: its temporary files, if any,
    // can only be in the listing directory.
    return name;
  }
  return parentDirectory(target) + "/" + name;
}

Resolution resolutionOf(const Journal& journal) {
  switch (journal.state) {
    case JournalState::none:
      return Resolution::none;
    case JournalState::begun:
    case JournalState::rollingBack:
      return Resolution::rollBack;
    case JournalState::ready:
      // The rename is the commit point: the temporary file gone is the run
      // past it.
      return exists(besideUploads(journal, uploadsTempName)) ? Resolution::rollBack
                                                             : Resolution::finishRun;
    case JournalState::complete:
      return journal.movesPlanned && !journal.movesDone ? Resolution::finishMoves
                                                        : Resolution::finished;
    case JournalState::undoing:
      return Resolution::giveUpUndo;
    case JournalState::undoReady:
    case JournalState::undoRollingBack:
      return exists(besideUploads(journal, undoTempName)) ? Resolution::giveUpUndo
                                                          : Resolution::finishUndo;
  }
  return Resolution::none;
}

void resolve(const Journal& journal, Resolution resolution, const HeldFile* oldUploads) {
  switch (resolution) {
    case Resolution::none:
      discardJournal();
      return;
    case Resolution::rollBack:
      rollBack(journal);
      return;
    case Resolution::finishRun:
      finishRun(journal, oldUploads);
      // The moves were planned before the commit: a start after a kill
      // makes them. The run itself makes its own, to report them.
      if (oldUploads == nullptr && journal.movesPlanned && !journal.movesDone) {
        Journal moving = journal;
        finishMoves(moving);
      }
      return;
    case Resolution::finished:
      // An undo given up may have left its files when power failed.
      removeIfPresent(besideUploads(journal, undoTempName));
      removeIfPresent(besideUploads(journal, oldUploadsName));
      if (journal.movesPlanned) removeMoveTemps(journal);
      return;
    case Resolution::finishUndo:
      finishUndo(journal, oldUploads);
      return;
    case Resolution::giveUpUndo:
      giveUpUndo(journal);
      return;
    case Resolution::finishMoves: {
      Journal moving = journal;
      finishMoves(moving);
      return;
    }
  }
}

std::string dirMismatch(const JournalDir& dir, std::string_view appended) {
  DirCheck state = check(dir, appended, true);
  return state.verdict == DirCheck::Verdict::mismatch ? state.why : std::string();
}

bool beginsWith(const std::string& fileName, std::uint64_t size, const std::string& digest) {
  if (statusOf(fileName).kind != EntryKind::file) return false;
  std::string bytes = readWholeFile(fileName);
  return bytes.size() >= size &&
         digestLike(digest, std::string_view(bytes).substr(0, static_cast<std::size_t>(size))) ==
             digest;
}

std::string scriptDigestLeft(const Journal& journal) {
  if (!journal.movesDone) return journal.begin.scriptDigest;
  const std::string left = leftScriptOf(journal);
  return left.empty() ? std::string() : digestOf(left);
}

std::string pendingScript(const std::string& written) {
  if (written.empty() || statusOf(scriptName).kind != EntryKind::file) return {};
  return fileMatches(scriptName, written) ? written : std::string();
}

void discardJournal() {
  removeIfPresent(journalName);
  // The last run's scripts set aside for its undo go with its journal.
  for (const char* name :
       {uploadsTempName, scriptTempName, backupTempName, rebuildTempName, undoTempName,
        oldUploadsName, joinedTempName, keptScriptName, keptOldName}) {
    removeIfPresent(name);
  }
}

}  // namespace mg
