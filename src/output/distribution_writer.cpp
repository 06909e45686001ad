// The run's results: the backup, the move script, the appends to each
// target's directory file, and the new upload listing file, as one
// transaction.
//
// Everything is computed first and checked against the disk; then the
// journal is on disk before anything it describes is changed. The rename of
// the new upload listing file over the old one is the commit point: before
// it, a failure rolls every file back (here, or at the next start); after
// it, what is left is finished. Either way every file ends exactly old or
// exactly new; only uploads.bac, the copy of the file as read, stays.
#include <functional>
#include <string>
#include <utility>

#include "core/failure_policy.h"
#include "files/files.h"
#include "format/dos_lines.h"
#include "format/safe_name.h"
#include "output/chunked_text.h"
#include "output/dir_appends.h"
#include "output/distribution_check.h"
#include "output/distribution_plan.h"
#include "output/file_moves.h"
#include "output/file_splice.h"
#include "output/host_appends.h"
#include "output/journal.h"
#include "output/journal_files.h"
#include "output/kept_scripts.h"
#include "output/output_phase.h"
#include "output/pending_moves.h"
#include "output/preflight.h"
#include "output/run_log.h"
#include "output/run_outcome.h"
#include "output/temp_files.h"
#include "output/text_rules.h"
#include "output/uploads_commit.h"
#include "platform/console.h"
#include "platform/hashes.h"
#include "platform/names.h"

namespace mg {
namespace {

class Transaction {
 public:
  Transaction(Console& screen, const FileSystem& files, const RunSettings& settings,
              const WritingInputs& inputs, const TargetDirTable& dirs, const DistributionPlan& plan,
              const ListingTable& table, const UploadSource& source, Outcome& outcome)
      : console(screen),
        fs(files),
        settings_(settings),
        inputs_(inputs),
        dirs_(dirs),
        plan_(plan),
        table_(table),
        source_(source),
        outcome_(outcome) {}

  void run() {
    std::string appended = hostAppends(fs, source_);
    // The run's part of the new file: its own lines, then the old file's
    // bytes from the Ctrl-Z on; what the host appended follows.
    preflight(fs, plan_, source_,
              bytesToWrite(plan_.ownPartBound + source_.afterCtrlZ.size(),
                           moveScriptBound(settings_, dirs_, plan_), appended));
    const std::string target = realPathOf(fs, source_.path);
    const FileStatus like = heldStatus(source_.file);
    JournalBegin& begin = journal_.begin;
    begin.uploadsName = source_.path;
    begin.asReadSize = source_.size;
    begin.asReadDigest = source_.digest;
    begin.kept = plan_.kept;
    begin.distributed = plan_.distributed;
    // copyem.bat still as the last run wrote it (the start looked): kept
    // rather than thrown away, as whether it was carried out cannot be seen.
    begin.oldScriptDigest = pendingScript(fs, inputs_.earlier.scriptDigest);
    // One without a move line has nothing to keep, and replaces nothing.
    // Read once: its moves are counted here and joined to copyem.old below.
    const std::string lastScript = begin.oldScriptDigest.empty() || inputs_.carried.carried
                                       ? ""
                                       : readWholeFile(fs, scriptName);
    begin.oldScriptKept = countMoveLines(lastScript) > 0;
    begin.startedAt = localTimeNow();
    // Where the upload directory showed which of its moves are still to do,
    // they are in the new one instead; an undo writes them back.
    if (inputs_.carried.carried && !begin.oldScriptDigest.empty()) {
      begin.carriedScript = carriedScript(settings_, inputs_.carried);
    }
    outcome_.oldScriptKept = begin.oldScriptKept;
    const std::string uploadsTemp = parentDirectory(target) + "/" + uploadsTempName;

    // The record of the last run, kept for an undo, gives way to this one.
    discardJournal(fs);
    UploadsCommit commit;
    commit.target = target;
    commit.temp = uploadsTemp;
    commit.finish = Resolution::finishRun;
    commit.open = [&] {
      outcome_.stage = WritingStage::journaled;
      createFile(fs, journalName, encodeBegin(begin));
      syncDirectoryOf(fs, pathForWriting(fs, journalName));
    };
    std::string later;
    commit.write = [&] { later = writeAll(uploadsTemp, like, appended, lastScript); };
    commit.commitRecord = [&] {
      // --move: the moves are part of what the commit stands for, recorded
      // before it, so that a kill after it leaves them to the next start,
      // never to nobody.
      if (inputs_.options.move) recordMoves();
      journal_.carried = later.size();
      appendJournal(fs, encodeCommit(journal_.carried));
    };
    commit.renamed = [&] {
      outcome_.stage = WritingStage::committed;
      outcome_.arrived = countListings(later + readHeld(source_.file, source_.size + later.size()));
    };
    try {
      commitUploads(fs, commit, journal_, source_.file);
    } catch (const CommitFailed& failed) {
      noteFailure(failed);
      throw StepFailure{failed.what};
    }
  }

  // The new upload listing file under its temporary name, every other file
  // beside it and every directory file's append; what the host appended
  // last, when it is done.
  std::string writeAll(const std::string& uploadsTemp, const FileStatus& like,
                       const std::string& appended, const std::string& lastScript) {
    JournalBegin& begin = journal_.begin;
    writeBackup();
    const TempFiles temps = writeTempFiles(fs, settings_, dirs_, table_, plan_, uploadsTemp, like,
                                           source_.afterCtrlZ, appended);
    outcome_.ownerKept = temps.ownerKept;
    begin.runPartSize = temps.runPart.size;
    begin.runPartDigest = temps.runPart.digest;
    begin.scriptDigest = temps.script.digest;
    if (begin.oldScriptKept) begin.joinedOldDigest = writeJoinedScript(lastScript);
    syncDirectoriesOf(fs, uploadsTemp, pathForWriting(fs, scriptTempName));
    appendJournal(fs, encodeReady(begin));
    journal_.state = JournalState::ready;

    // Every directory file's record on disk in one write and one flush,
    // before the first of them changes: written apart, a power cut could
    // keep a later record and lose an earlier one, and the journal would
    // read as damaged. A record holds the slots and size of what the file
    // gains, not the bytes: a recovery makes them again from uploads.bac,
    // on disk by now, and tells a write cut short from another program's
    // bytes by them. Each file's bytes are made for its write, a chunk at
    // a time.
    if (!plan_.dirs.empty()) {
      for (const auto& [d, append] : plan_.dirs) journal_.dirs.push_back(dirRecord(d, append));
      std::string records;
      // Room made once: grown by doubling, the old room and the new would
      // stand side by side.
      records.reserve(static_cast<std::size_t>(dirRecordsBound()));
      std::size_t i = 0;
      for (const auto& [d, append] : plan_.dirs) {
        JournalDir& record = journal_.dirs[i];
        record.size = append.size + (record.lineEndAdded ? 2 : 0);
        // Finishing the run needs no slots (a rollback reads the journal):
        // the record is written with the plan's.
        appendDirRecord(records, record, append.slots);
        ++i;
      }
      appendJournal(fs, records);
    }
    appendToDirFiles(fs, table_, plan_, journal_.dirs);

    // The host may have appended since the first look: carry that too, and
    // look once more as close to the rename as can be.
    std::string later = hostAppends(fs, source_, appended);
    if (later.size() > appended.size()) {
      appendToFile(fs, uploadsTemp, std::string_view(later).substr(appended.size()));
    }
    return later;
  }

  void recordMoves() {
    movePlan_ = planMoves(fs, readWholeFile(fs, scriptTempName));
    journal_.movesPlanned = true;
    journal_.moveLines = movePlan_.moves;
    journal_.leftScript = movePlan_.script;
    const MovesHome home = movesHome(fs);
    journal_.movesHome = home.path;
    journal_.movesHomeDevice = home.device;
    journal_.movesHomeInode = home.inode;
    appendJournal(fs, encodeMoves(journal_.moveLines, journal_.leftScript, home));
  }

  // copyem.old with the last run's moves joined to it, under its temporary
  // name: renamed into place once the run is committed.
  std::string writeJoinedScript(const std::string& lastScript) const {
    const std::string older =
        statusOf(fs, oldScriptName).kind == EntryKind::file ? readWholeFile(fs, oldScriptName) : "";
    const std::string joined = joinedScripts(older, lastScript, inputs_.earlier.scriptRun);
    removeIfPresent(fs, joinedTempName);
    createFile(fs, joinedTempName, joined);
    return digestOf(joined);
  }

  // The moves planned before the commit, made now and recorded.
  void makePlannedMoves() {
    const MovesMade made = finishMoves(fs, journal_);
    outcome_.moved = made.moved;
    outcome_.left = movePlan_.left;
    outcome_.left.insert(outcome_.left.end(), made.left.begin(), made.left.end());
  }

  // What the last screen says of a commit that failed.
  void noteFailure(const CommitFailed& failed) {
    switch (failed.side) {
      case CommitSide::notBegun:
        return;
      case CommitSide::rolledBack:
        outcome_.rollback =
            "The run was rolled back: every file is as it was before the run; uploads.bac holds "
            "the upload listing file as read.";
        return;
      case CommitSide::finishedAnyway:
        outcome_.stage = WritingStage::committed;
        outcome_.finishedAnyway = true;
        return;
      case CommitSide::committed:
        if (outcome_.unconfirmed.empty()) outcome_.unconfirmed = failed.what + ".";
        return;
      case CommitSide::unresolved:
        outcome_.rollback = "The rollback failed too: " + failed.resolveFailure + " " +
                            journalName + " stays: the next start finishes the rollback.";
        return;
    }
  }

 private:
  std::uint64_t bytesToWrite(std::uint64_t runPart, std::uint64_t script,
                             const std::string& appended) const {
    std::uint64_t dirBytes = 0;
    for (const auto& [d, append] : plan_.dirs) dirBytes += append.size + 2;
    // copyem.old joined: at most both scripts' bytes.
    std::uint64_t joined = 0;
    if (!inputs_.earlier.scriptDigest.empty()) {
      for (const char* name : {scriptName, oldScriptName}) joined += statusOf(fs, name).size;
    }
    return source_.size + runPart + appended.size() + script + dirBytes + dirRecordsBound() +
           joined + 64 * 1024;
  }

  // At most the bytes of the journal's records of the directory files: 24
  // bytes a listing at most.
  std::uint64_t dirRecordsBound() const {
    std::uint64_t records = 0;
    for (const auto& [d, append] : plan_.dirs) records += 256 + 24 * append.slots.size();
    return records;
  }

  // A copy of the upload listing file exactly as it was read: an undo puts
  // it back, and anything appended since goes into the new file instead.
  // From the bytes the reader holds, not read again: the file still begins
  // with them (hostAppends looked just before, and looks again before the
  // commit).
  void writeBackup() {
    const std::string_view read = table_.text ? std::string_view(*table_.text) : std::string_view();
    createFile(fs, backupTempName, read);
    if (!source_.afterCtrlZ.empty()) appendToFile(fs, backupTempName, source_.afterCtrlZ);
    moveOver(fs, backupTempName, "uploads.bac");
    printLine(console, "        1 file(s) copied.");
  }

  JournalDir dirRecord(int d, const DirAppend& append) const {
    JournalDir record;
    record.name = directoryFileName(d);
    const FileStatus status = statusOf(fs, record.name);
    record.existed = status.kind == EntryKind::file;
    if (record.existed) record.name = nameAsFound(record.name);
    record.listings = static_cast<int>(append.slots.size());
    if (record.existed) {
      FileEnd end = endOfFile(fs, record.name);
      record.sizeBefore = end.size;
      std::string last = end.lastBytes;
      // A Ctrl-Z that ends the old file is dropped, as DOS appending
      // does, and a last line without its end gets one: the first listing
      // must start a line of its own, in view of the host's readers.
      record.ctrlZDropped = !last.empty() && last.back() == ctrlZ;
      if (record.ctrlZDropped) last.pop_back();
      record.lineEndAdded =
          !last.empty() && (!record.ctrlZDropped || end.size > 1) && last.back() != '\n';
    }
    return record;
  }

  std::string nameAsFound(const std::string& name) const {
    std::string path = resolvedPath(fs, name);
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }

  Console& console;
  const FileSystem& fs;
  const RunSettings& settings_;
  const WritingInputs& inputs_;
  const TargetDirTable& dirs_;
  const DistributionPlan& plan_;
  const ListingTable& table_;
  const UploadSource& source_;
  Outcome& outcome_;
  Journal journal_;
  MovePlan movePlan_;
};

// The writing itself, from the plan to the last screen's lines. It runs in
// stopRun mode throughout, so its steps are not wrapped: every failure goes
// on to writeDistribution, which says what the files hold.
WritingReport writeAndReport(Console& console, const FileSystem& fs, const RunSettings& settings,
                             const WritingInputs& inputs, const TargetDirTable& dirs,
                             const ListingTable& table, Outcome& outcome) {
  checkDistribution(settings.uploadPath, dirs, table);
  const DistributionPlan plan = planDistribution(settings, table, inputs.carried);
  for (int k = last(table); k >= 1; --k) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    if (isKept(listing)) continue;
    moveCursor(console, 14, 10);
    print(console, "Processing: ");
    printLine(console, fileNameField(firstLineOf(listing)));
    showNow(console);
    break;
  }
  Transaction transaction(console, fs, settings, inputs, dirs, plan, table, table.source, outcome);
  moveCursor(console, 7, 1);
  transaction.run();
  if (statusOf(fs, oldScriptName).kind == EntryKind::file) {
    outcome.oldScriptMoves = countMoveLines(readWholeFile(fs, oldScriptName));
  }
  if (inputs.options.move) {
    try {
      transaction.makePlannedMoves();
    } catch (const StepFailure& failure) {
      outcome.movesStopped = failure.what + ".";
      throw;
    }
  }
  return showOutcome(console, fs, inputs, dirs, table, plan, outcome);
}

}  // namespace

WritingReport writeDistribution(Console& console, const FileSystem& fs, const RunSettings& settings,
                                const TargetDirTable& dirs, const ListingTable& table,
                                const WritingInputs& inputs, FailurePolicy& policy) {
  Outcome outcome;
  WritingReport report;

  clearViewport(console);
  moveCursor(console, 5, 10);
  printLine(console, "Moving all files as directed. Please wait");
  printLine(console, "");
  showNow(console);  // the one phase not to interrupt: say so before it starts
  // The directories as they are now, not as they were before the sort: a
  // "dir2" the host made meanwhile is the file a listing for DIR 2 joins,
  // never one with a "DIR2" made beside it.
  fs.names.forget();

  // Nothing is changed before everything that can be known is checked, so a
  // failure from here on ends the run with the report of what the files hold.
  policy.setFailureMode(FailureMode::stopRun);
  try {
    report = writeAndReport(console, fs, settings, inputs, dirs, table, outcome);
  } catch (const StepFailure& failure) {
    throw WritingFailed(failure.what, outcome.note());
  }
  return report;
}

}  // namespace mg
