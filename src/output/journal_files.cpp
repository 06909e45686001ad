#include "output/journal_files.h"

#include "platform/digest.h"
#include "platform/files.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

constexpr char ctrlZ = 26;

bool exists(const std::string& name) { return statusOf(name).kind != EntryKind::missing; }

void removeIfThere(const std::string& name) {
  if (exists(name) || statusOf(name).symbolicLink) deleteFile(name);
}

// How one directory file stands against its journal record.
struct DirCheck {
  enum class Verdict { restore, alreadyRestored, mismatch } verdict = Verdict::restore;
  std::string why;
  std::string content;  // the file's bytes up to the run's
  std::string rest;     // bytes another writer added after the run's
  FileStatus status;
};

// With `whole`, only the run's bytes in full count (an undo of a finished
// run); otherwise a write cut short counts too (a rollback).
DirCheck check(const JournalDir& dir, bool whole) {
  DirCheck result;
  const std::uint64_t base = dir.sizeBefore - (dir.ctrlZDropped ? 1 : 0);
  result.status = statusOf(dir.path);
  if (result.status.kind == EntryKind::missing) {
    if (dir.existed || whole) {
      result.verdict = DirCheck::Verdict::mismatch;
      result.why = "is missing";
    } else {
      result.verdict = DirCheck::Verdict::alreadyRestored;
    }
    return result;
  }
  if (result.status.kind != EntryKind::file) {
    result.verdict = DirCheck::Verdict::mismatch;
    result.why = "is not a regular file";
    return result;
  }
  std::string bytes = readWholeFile(dir.path);
  if (bytes.size() < base) {
    result.verdict = DirCheck::Verdict::mismatch;
    result.why = "is shorter than before the run";
    return result;
  }
  std::string_view after = std::string_view(bytes).substr(static_cast<std::size_t>(base));
  std::string_view run = dir.bytes;
  if (after.substr(0, run.size()) == run) {
    result.rest = std::string(after.substr(run.size()));
  } else if (!whole && run.substr(0, after.size()) == after) {
    // The run's write was cut short: only part of its bytes reached the disk.
  } else if (!whole && dir.ctrlZDropped && after == std::string_view(&ctrlZ, 1)) {
    result.verdict = DirCheck::Verdict::alreadyRestored;
  } else {
    result.verdict = DirCheck::Verdict::mismatch;
    result.why =
        "does not hold the run's listings after its first " + std::to_string(base) + " bytes";
    return result;
  }
  bytes.resize(static_cast<std::size_t>(base));
  result.content = std::move(bytes);
  return result;
}

void restore(const JournalDir& dir, const DirCheck& state) {
  if (state.rest.empty()) {
    if (!dir.existed && state.content.empty() && !dir.ctrlZDropped) {
      deleteFile(dir.path);
      return;
    }
    cutBackFile(dir.path, state.content.size(),
                dir.ctrlZDropped ? std::string_view(&ctrlZ, 1) : std::string_view());
    return;
  }
  // Another writer appended after the run's bytes: the file is rebuilt
  // whole and renamed into place, so that a crash now cannot lose what it
  // wrote. Its bytes stay readable: the dropped Ctrl-Z is not put back in
  // front of them.
  std::string rebuilt = state.content + state.rest;
  std::string temp = parentDirectory(pathForWriting(dir.path)) + "/" + rebuildTempName;
  removeIfThere(temp);
  createFile(temp, rebuilt, &state.status);
  moveOver(temp, dir.path);
}

bool restoredBefore(const Journal& journal, const std::string& name) {
  for (const std::string& done : journal.restored) {
    if (done == name) return true;
  }
  return false;
}

}  // namespace

void appendJournal(const std::string& record) { appendToFile(journalName, record); }

Journal readJournal() {
  if (statusOf(journalName).kind == EntryKind::missing) return Journal{};
  std::string bytes = readWholeFile(journalName);
  Journal journal = decodeJournal(bytes);
  if (journal.valid && bytes.size() > journal.wholeSize) {
    // A record cut short by a crash: records appended from now on must
    // follow the last whole one, or no reader would ever reach them.
    cutBackFile(journalName, journal.wholeSize);
  }
  return journal;
}

bool pastCommitPoint(const Journal& journal) {
  return journal.ready && !exists(journal.begin.uploadsTemp);
}

void rollBack(const Journal& journal) {
  std::vector<DirCheck> checks;
  std::string mismatches;
  for (const JournalDir& dir : journal.dirs) {
    if (restoredBefore(journal, dir.name)) {
      checks.push_back(DirCheck{DirCheck::Verdict::alreadyRestored, {}, {}, {}, {}});
      continue;
    }
    checks.push_back(check(dir, false));
    if (checks.back().verdict == DirCheck::Verdict::mismatch) {
      if (!mismatches.empty()) mismatches += "; ";
      mismatches += dir.name + " " + checks.back().why;
    }
  }
  if (!mismatches.empty()) {
    throw StepFailure{"cannot roll back the unfinished run: " + mismatches + ". " +
                      "Nothing was changed; " + journalName + " records what that run appended."};
  }
  for (std::size_t i = 0; i < journal.dirs.size(); ++i) {
    if (checks[i].verdict != DirCheck::Verdict::restore) continue;
    restore(journal.dirs[i], checks[i]);
    try {
      appendJournal(encodeRestored(journal.dirs[i].name));
    } catch (const StepFailure&) {
      // Only saves work if this rollback is itself cut short; a restored
      // file is recognised again without it.
    }
  }
  removeIfThere(journal.begin.uploadsTemp);
  removeIfThere(journal.begin.scriptTemp);
  removeIfThere(journal.begin.backupTemp);
  deleteFile(journalName);
  syncDirectoryOf(pathForWriting(journalName));
}

std::string dirMismatch(const JournalDir& dir) {
  DirCheck state = check(dir, true);
  return state.verdict == DirCheck::Verdict::mismatch ? state.why : std::string();
}

bool beginsWith(const std::string& fileName, std::uint64_t size, const std::string& digest) {
  if (statusOf(fileName).kind != EntryKind::file) return false;
  std::string bytes = readWholeFile(fileName);
  return bytes.size() >= size &&
         digestOf(std::string_view(bytes).substr(0, static_cast<std::size_t>(size))) == digest;
}

namespace {

// Past a commit point, what is finished must be the file the commit put in
// place; anything else is not this journal's to change.
void requireCommitted(const JournalBegin& begin, std::uint64_t size, const std::string& digest,
                      const char* what) {
  if (!beginsWith(begin.uploadsPath, size, digest)) {
    throw StepFailure{std::string("cannot finish the unfinished ") + what + ": \"" +
                      begin.uploadsPath + "\" is not the upload listing file it wrote. Nothing " +
                      "was changed; " + journalName + " records the last run."};
  }
}

}  // namespace

void finishCommitted(const Journal& journal) {
  const JournalBegin& begin = journal.begin;
  requireCommitted(begin, begin.runPartSize, begin.runPartDigest, "run");
  if (exists(begin.scriptTemp)) moveOver(begin.scriptTemp, "copyem.bat");
  removeIfThere(begin.backupTemp);
  appendJournal(encodeComplete());
}

void finishUndo(const Journal& journal) {
  const JournalBegin& begin = journal.begin;
  requireCommitted(begin, begin.asReadSize, begin.asReadDigest, "undo");
  removeIfThere("copyem.bat");
  rollBack(journal);
}

void abandonUndo(const std::string& temp) {
  removeIfThere(temp);
  appendJournal(encodeUndoStop());
}

void discardJournal() {
  removeIfThere(journalName);
  for (const char* name :
       {uploadsTempName, scriptTempName, backupTempName, rebuildTempName, undoTempName}) {
    removeIfThere(name);
  }
}

}  // namespace mg
