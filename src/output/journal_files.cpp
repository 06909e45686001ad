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

bool exists(const FileSystem& fs, const std::string& name) {
  return statusOf(fs, name).kind != EntryKind::missing;
}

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

DirCheck check(const FileSystem& fs, const JournalDir& dir, std::string_view run, bool whole) {
  DirCheck result;
  const FileStatus status = statusOf(fs, dir.name);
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
  return checkBytes(dir, run, readFileFrom(fs, dir.name, baseOf(dir)), whole);
}

void restore(const FileSystem& fs, const JournalDir& dir, std::string_view run,
             const DirCheck& state) {
  if (!dir.existed) {
    removeCreatedFile(fs, dir.name, state.runBytes);
    return;
  }
  // The dropped Ctrl-Z comes back only where nothing follows: in front of
  // another writer's bytes it would hide them from the host's readers.
  Splice splice{state.runAt, state.runBytes, {}, {}, baseOf(dir)};
  if (dir.ctrlZDropped && state.runAt == baseOf(dir)) splice.insertAtEnd = std::string(1, ctrlZ);
  spliceFile(fs, dir.name, splice, [&](std::string_view bytes) {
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
void requireCommitted(const FileSystem& fs, const Journal& journal, std::uint64_t size,
                      const std::string& digest, const char* what) {
  if (!beginsWith(fs, uploadsTarget(fs, journal), size, digest)) {
    throw StepFailure{std::string("cannot finish the unfinished ") + what + ": \"" +
                      journal.begin.uploadsName + "\" is not the upload listing file it wrote. " +
                      "Nothing was changed; " + journalName + " records the last run."};
  }
}

// Bytes the host appended to the old upload listing file after the last
// look before the rename, found through the file still held open or its
// second name: they go to the end of the new file, once.
void carryGap(const FileSystem& fs, const Journal& journal, const HeldFile* old,
              std::uint64_t oldFrom, std::uint64_t newAt) {
  const std::string second = besideUploads(fs, journal, oldUploadsName);
  std::string gap;
  if (old != nullptr) {
    gap = readHeld(*old, oldFrom);
  } else if (exists(fs, second)) {
    std::string bytes = readWholeFile(fs, second);
    if (bytes.size() > oldFrom) gap = bytes.substr(static_cast<std::size_t>(oldFrom));
  }
  if (!gap.empty()) {
    const std::string target = uploadsTarget(fs, journal);
    std::string now = readWholeFile(fs, target);
    const bool carried =
        now.size() >= newAt && now.compare(static_cast<std::size_t>(newAt), gap.size(), gap) == 0;
    if (!carried) appendToFile(fs, target, gap);
  }
  removeIfPresent(fs, second);
}

void syncListingDirectory(const FileSystem& fs) {
  syncDirectoryOf(fs, pathForWriting(fs, journalName));
}

void rollBack(const FileSystem& fs, const Journal& journal) {
  std::vector<DirCheck> checks;
  std::string mismatches;
  const std::vector<std::string> appended = appendedBytes(fs, journal);
  for (std::size_t i = 0; i < journal.dirs.size(); ++i) {
    const JournalDir& dir = journal.dirs[i];
    if (restoredBefore(journal, dir.name)) {
      checks.push_back(DirCheck{DirCheck::Verdict::alreadyRestored, {}, 0});
      continue;
    }
    checks.push_back(check(fs, dir, appended[i], false));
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
    appendJournal(fs, encodeRollback());
  }
  for (std::size_t i = 0; i < journal.dirs.size(); ++i) {
    if (checks[i].verdict != DirCheck::Verdict::restore) continue;
    restore(fs, journal.dirs[i], appended[i], checks[i]);
    appendJournal(fs, encodeRestored(journal.dirs[i].name));
  }
  for (const char* name : {uploadsTempName, oldUploadsName, undoTempName, rebuildTempName}) {
    removeIfPresent(fs, besideUploads(fs, journal, name));
  }
  for (const char* name : {scriptTempName, backupTempName, rebuildTempName, joinedTempName}) {
    removeIfPresent(fs, name);
  }
  syncDirectoryOf(fs, besideUploads(fs, journal, uploadsTempName));
  syncListingDirectory(fs);
  deleteFile(fs, journalName);
  syncListingDirectory(fs);
}

void finishRun(const FileSystem& fs, const Journal& journal, const HeldFile* old) {
  const JournalBegin& begin = journal.begin;
  // The run that renamed the file knows it is its own; a later start checks.
  if (old == nullptr) requireCommitted(fs, journal, begin.runPartSize, begin.runPartDigest, "run");
  // The rename that committed is on disk before anything that follows it
  // is done: a copyem.bat in place over an upload listing file that a power
  // cut put back would send files for listings that stayed.
  syncDirectoryOf(fs, uploadsTarget(fs, journal));
  carryGap(fs, journal, old, begin.asReadSize + journal.carried,
           begin.runPartSize + journal.carried);
  if (exists(fs, scriptTempName)) {
    keepLastScript(fs, journal);
    renameOver(fs, scriptTempName, scriptName);
  }
  removeIfPresent(fs, backupTempName);
  syncDirectoriesOf(fs, uploadsTarget(fs, journal), pathForWriting(fs, journalName));
  appendJournal(fs, encodeComplete());
}

void finishUndo(const FileSystem& fs, const Journal& journal, const HeldFile* old) {
  const JournalBegin& begin = journal.begin;
  if (old == nullptr) requireCommitted(fs, journal, begin.asReadSize, begin.asReadDigest, "undo");
  syncDirectoryOf(fs, uploadsTarget(fs, journal));
  carryGap(fs, journal, old, begin.runPartSize + journal.undoCarried,
           begin.asReadSize + journal.undoCarried);
  // Files that --move moved go back to the upload directory first.
  if (journal.movesPlanned) {
    makeMoves(fs, journal, MoveDirection::backward);
    removeMoveTemps(fs, journal);
  }
  const std::string left = scriptDigestLeft(journal);
  if (exists(fs, scriptName) && (fileMatches(fs, scriptName, begin.scriptDigest) ||
                                 (!left.empty() && fileMatches(fs, scriptName, left)))) {
    deleteFile(fs, scriptName);
  }
  giveBackKeptScripts(fs, journal);
  // The last run's moves that this run carried over are still to do.
  if (!begin.carriedScript.empty() && !exists(fs, scriptName)) {
    replaceFile(fs, scriptName, scriptTempName, begin.carriedScript);
  }
  syncListingDirectory(fs);
  rollBack(fs, journal);
}

void giveUpUndo(const FileSystem& fs, const Journal& journal) {
  // Files the undo had moved back go to their DIR's directory again, as
  // the run left them: before the record, so that a kill here comes back.
  if (journal.movesPlanned) {
    makeMoves(fs, journal, MoveDirection::forward);
    removeMoveTemps(fs, journal);
  }
  // Recorded first: with the temporary file gone and no record of why,
  // the next start would take the undo for one past its commit point.
  appendJournal(fs, encodeUndoStop());
  removeIfPresent(fs, besideUploads(fs, journal, undoTempName));
  removeIfPresent(fs, besideUploads(fs, journal, oldUploadsName));
  syncDirectoryOf(fs, besideUploads(fs, journal, undoTempName));
}

}  // namespace

bool fileMatches(const FileSystem& fs, const std::string& name, const std::string& kept) {
  return digestLike(kept, readWholeFile(fs, name)) == kept;
}

void appendJournal(const FileSystem& fs, const std::string& record) {
  appendToFile(fs, journalName, record);
}

Journal readJournal(const FileSystem& fs) {
  if (statusOf(fs, journalName).kind == EntryKind::missing) return Journal{};
  std::string bytes = readWholeFile(fs, journalName);
  Journal journal = decodeJournal(bytes);
  if (journal.damage.empty() && isRecorded(journal) && bytes.size() > journal.wholeSize) {
    cutBackFile(fs, journalName, journal.wholeSize);
  }
  return journal;
}

std::string uploadsTarget(const FileSystem& fs, const Journal& journal) {
  const std::string& name = journal.begin.uploadsName;
  return statusOf(fs, name).symbolicLink ? realPathOf(fs, name) : resolvedPath(fs, name);
}

std::string besideUploads(const FileSystem& fs, const Journal& journal, const char* name) {
  std::string target;
  try {
    target = uploadsTarget(fs, journal);
  } catch (const StepFailure&) {
    // No upload listing file to be beside: its temporary files, if any,
    // can only be in the listing directory.
    return name;
  }
  return parentDirectory(target) + "/" + name;
}

Resolution resolutionOf(const FileSystem& fs, const Journal& journal) {
  switch (journal.state) {
    case JournalState::none:
      return Resolution::none;
    case JournalState::begun:
    case JournalState::rollingBack:
      return Resolution::rollBack;
    case JournalState::ready:
      // The rename is the commit point: the temporary file gone is the run
      // past it.
      return exists(fs, besideUploads(fs, journal, uploadsTempName)) ? Resolution::rollBack
                                                                     : Resolution::finishRun;
    case JournalState::complete:
      return journal.movesPlanned && !journal.movesDone ? Resolution::finishMoves
                                                        : Resolution::finished;
    case JournalState::undoing:
      return Resolution::giveUpUndo;
    case JournalState::undoReady:
    case JournalState::undoRollingBack:
      return exists(fs, besideUploads(fs, journal, undoTempName)) ? Resolution::giveUpUndo
                                                                  : Resolution::finishUndo;
  }
  return Resolution::none;
}

void resolve(const FileSystem& fs, const Journal& journal, Resolution resolution,
             const HeldFile* oldUploads) {
  switch (resolution) {
    case Resolution::none:
      discardJournal(fs);
      return;
    case Resolution::rollBack:
      rollBack(fs, journal);
      return;
    case Resolution::finishRun:
      finishRun(fs, journal, oldUploads);
      // The moves were planned before the commit: a start after a kill
      // makes them. The run itself makes its own, to report them.
      if (oldUploads == nullptr && journal.movesPlanned && !journal.movesDone) {
        Journal moving = journal;
        finishMoves(fs, moving);
      }
      return;
    case Resolution::finished:
      // An undo given up may have left its files when power failed.
      removeIfPresent(fs, besideUploads(fs, journal, undoTempName));
      removeIfPresent(fs, besideUploads(fs, journal, oldUploadsName));
      if (journal.movesPlanned) removeMoveTemps(fs, journal);
      return;
    case Resolution::finishUndo:
      finishUndo(fs, journal, oldUploads);
      return;
    case Resolution::giveUpUndo:
      giveUpUndo(fs, journal);
      return;
    case Resolution::finishMoves: {
      Journal moving = journal;
      finishMoves(fs, moving);
      return;
    }
  }
}

std::string dirMismatch(const FileSystem& fs, const JournalDir& dir, std::string_view appended) {
  DirCheck state = check(fs, dir, appended, true);
  return state.verdict == DirCheck::Verdict::mismatch ? state.why : std::string();
}

bool beginsWith(const FileSystem& fs, const std::string& fileName, std::uint64_t size,
                const std::string& digest) {
  if (statusOf(fs, fileName).kind != EntryKind::file) return false;
  std::string bytes = readWholeFile(fs, fileName);
  return bytes.size() >= size &&
         digestLike(digest, std::string_view(bytes).substr(0, static_cast<std::size_t>(size))) ==
             digest;
}

std::string scriptDigestLeft(const Journal& journal) {
  if (!journal.movesDone) return journal.begin.scriptDigest;
  const std::string left = leftScriptOf(journal);
  return left.empty() ? std::string() : digestOf(left);
}

std::string pendingScript(const FileSystem& fs, const std::string& written) {
  if (written.empty() || statusOf(fs, scriptName).kind != EntryKind::file) return {};
  return fileMatches(fs, scriptName, written) ? written : std::string();
}

void discardJournal(const FileSystem& fs) {
  removeIfPresent(fs, journalName);
  // The last run's scripts set aside for its undo go with its journal.
  for (const char* name :
       {uploadsTempName, scriptTempName, backupTempName, rebuildTempName, undoTempName,
        oldUploadsName, joinedTempName, keptScriptName, keptOldName}) {
    removeIfPresent(fs, name);
  }
}

}  // namespace mg
