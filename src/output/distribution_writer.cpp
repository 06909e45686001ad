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
#include <string>

#include "input/safe_name.h"
#include "output/distribution_check.h"
#include "output/distribution_plan.h"
#include "output/host_appends.h"
#include "output/journal.h"
#include "output/journal_files.h"
#include "output/preflight.h"
#include "output/text_rules.h"
#include "platform/console.h"
#include "platform/digest.h"
#include "platform/files.h"
#include "run/driver.h"
#include "run/phases.h"

namespace mg {
namespace {

constexpr char ctrlZ = 26;

enum class Stage { nothingChanged, journaled, committed };

struct Outcome {
  Stage stage = Stage::nothingChanged;
  std::string rollback;  // how the rollback after a failure went
  int arrived = 0;       // listings the host appended during the run
  bool ownerKept = true;

  std::string note() const {
    switch (stage) {
      case Stage::nothingChanged:
        return "Nothing was changed.";
      case Stage::journaled:
        return rollback;
      case Stage::committed:
        break;
    }
    return "Uploads was replaced and the DIR files hold their listings; the next start "
           "finishes what is left (copyem.bat).";
  }
};

class Transaction {
 public:
  Transaction(const DistributionPlan& plan, const ListingTable& table, const UploadSource& source,
              Outcome& outcome)
      : plan_(plan), table_(table), source_(source), outcome_(outcome) {}

  void run() {
    std::string appended = hostAppends(source_);
    // The run's part of the new file: its own lines, then the old file's
    // bytes from the Ctrl-Z on; what the host appended follows.
    const std::uint64_t runPartSize = plan_.ownPart.size() + source_.afterCtrlZ.size();
    Digest runPart;
    runPart.add(plan_.ownPart);
    runPart.add(source_.afterCtrlZ);
    preflight(plan_, bytesToWrite(runPartSize, appended));
    const std::string target = realPathOf(source_.path);
    const FileStatus like = heldStatus(source_.file);
    begin_.uploadsPath = target;
    begin_.uploadsTemp = parentDirectory(target) + "/" + uploadsTempName;
    begin_.scriptTemp = scriptTempName;
    begin_.backupTemp = backupTempName;
    begin_.asReadSize = source_.size;
    begin_.asReadDigest = source_.digest;
    begin_.runPartSize = runPartSize;
    begin_.runPartDigest = runPart.hex();
    begin_.scriptDigest = digestOf(plan_.moveScript);
    begin_.kept = plan_.kept;
    begin_.distributed = plan_.distributed;

    // The record of the last run, kept for an undo, gives way to this one.
    discardJournal();
    outcome_.stage = Stage::journaled;
    createFile(journalName, encodeBegin(begin_));
    syncDirectoryOf(pathForWriting(journalName));

    writeBackup();
    outcome_.ownerKept = createFile(begin_.uploadsTemp, plan_.ownPart, &like);
    if (!source_.afterCtrlZ.empty() || !appended.empty()) {
      appendToFile(begin_.uploadsTemp, source_.afterCtrlZ + appended);
    }
    createFile(begin_.scriptTemp, plan_.moveScript);
    syncDirectoryOf(begin_.uploadsTemp);
    syncDirectoryOf(pathForWriting(begin_.scriptTemp));
    appendJournal(encodeReady());

    for (const auto& [d, append] : plan_.dirs) appendToDirFile(d, append, dirBytes(table_, append));

    // The host may have appended since the first look: carry that too, and
    // look once more as close to the rename as can be.
    std::string later = hostAppends(source_, appended);
    if (later.size() > appended.size()) {
      appendToFile(begin_.uploadsTemp, std::string_view(later).substr(appended.size()));
    }
    moveOver(begin_.uploadsTemp, target);
    outcome_.stage = Stage::committed;

    // Bytes that reached the old file between the last look and the rename
    // are still found through the open file.
    std::string gap = readHeld(source_.file, source_.size + later.size());
    if (!gap.empty()) appendToFile(target, gap);
    outcome_.arrived = countListings(later + gap);

    moveOver(begin_.scriptTemp, "copyem.bat");
    appendJournal(encodeComplete());
  }

  // After a failure before the commit point: every file back as it was.
  void rollBackAfterFailure() {
    try {
      Journal journal = readJournal();
      if (journal.valid) {
        rollBack(journal);
      } else {
        discardJournal();  // its first record never reached the disk
      }
      outcome_.rollback =
          "The run was rolled back: every file is as it was before the run; uploads.bac holds "
          "the upload listing file as read.";
    } catch (const StepFailure& failure) {
      outcome_.rollback = "The rollback failed too: " + failure.what + " " + journalName +
                          " stays: the next start finishes the rollback.";
    }
  }

 private:
  std::uint64_t bytesToWrite(std::uint64_t runPart, const std::string& appended) const {
    std::uint64_t dirBytes = 0;
    for (const auto& [d, append] : plan_.dirs) dirBytes += append.size + 2;
    // The journal holds the directory files' bytes a second time.
    return source_.size + runPart + appended.size() + plan_.moveScript.size() + 2 * dirBytes +
           64 * 1024;
  }

  // A copy of the upload listing file exactly as it was read: an undo puts
  // it back, and anything appended since goes into the new file instead.
  void writeBackup() {
    if (copyHeld(source_.file, source_.size, begin_.backupTemp, Hash::quick) != source_.quickHash) {
      throw StepFailure{"\"" + source_.path + "\" was rewritten by another program during the run"};
    }
    moveOver(begin_.backupTemp, "uploads.bac");
    printLine("        1 file(s) copied.");
  }

  void appendToDirFile(int d, const DirAppend& append, std::string bytes) {
    JournalDir record;
    record.name = directoryFileName(d);
    record.path = pathForWriting(record.name);
    record.existed = statusOf(record.name).kind == EntryKind::file;
    record.listings = static_cast<int>(append.slots.size());
    record.bytes = std::move(bytes);
    // A missing file is recorded before it is created, so that a rollback
    // knows to remove it again.
    if (!record.existed) appendJournal(encodeDir(record));
    File file = openForAppend(record.name);
    try {
      FileEnd end = endOf(file);
      if (!record.existed && end.size != 0) {
        throw StepFailure{"\"" + record.name + "\" was created by another program during the run"};
      }
      if (record.existed) {
        record.sizeBefore = end.size;
        std::string last = end.lastBytes;
        // A Ctrl-Z that ends the old file is dropped, as DOS appending
        // does, and a last line without its end gets one: the first listing
        // must start a line of its own, in view of the host's readers.
        record.ctrlZDropped = !last.empty() && last.back() == ctrlZ;
        if (record.ctrlZDropped) last.pop_back();
        if (!last.empty() && (!record.ctrlZDropped || end.size > 1) && last.back() != '\n') {
          record.bytes.insert(0, "\r\n");
        }
        appendJournal(encodeDir(record));
      }
      if (record.ctrlZDropped) cutBack(file, end.size - 1);
      writeBytes(file, record.bytes);
      flushToDisk(file);
    } catch (const StepFailure&) {
      closeFile(file);
      throw;
    }
    closeFile(file);
    if (!record.existed) syncDirectoryOf(record.path);
  }

  const DistributionPlan& plan_;
  const ListingTable& table_;
  const UploadSource& source_;
  Outcome& outcome_;
  JournalBegin begin_;
};

}  // namespace

void writeDistribution(const RunSettings& settings, const TargetDirTable& dirs,
                       const ListingTable& table) {
  Outcome outcome;
  setReportNote([&outcome] { return outcome.note(); });

  runStep([] { clearViewport(); });
  runStep([] { moveCursor(5, 10); });
  runStep([] { printLine("Moving all files as directed. Please wait"); });
  runStep([] { printLine(""); });
  // The absolute path taken when the listing directory was entered: a
  // relative one could not be found again from inside it.
  runStep([&] { changeDirectory(settings.listingDirectoryPath); });

  // Nothing is changed before everything that can be known is checked, so a
  // failure from here on ends the run with the report.
  setFailureMode(FailureMode::stopRun);
  DistributionPlan plan;
  runStep([&] {
    checkDistribution(settings.uploadPath, dirs, table);
    plan = planDistribution(settings, dirs, table);
  });
  for (int k = last(table); k >= 1; --k) {
    const Listing& listing = table.slots[static_cast<std::size_t>(k)];
    if (isKept(listing)) continue;
    runStep([&] {
      moveCursor(14, 10);
      print("Processing: ");
      printLine(fileNameField(listing.firstLine));
    });
    break;
  }
  runStep([&] {
    Transaction transaction(plan, table, table.source, outcome);
    try {
      moveCursor(7, 1);
      transaction.run();
    } catch (const StepFailure&) {
      if (outcome.stage == Stage::journaled) transaction.rollBackAfterFailure();
      throw;
    }
  });
  runStep([&] {
    moveCursor(16, 10);
    printLine("Listings that arrived during the run and wait in Uploads: " +
              std::to_string(outcome.arrived));
    if (!outcome.ownerKept) {
      moveCursor(17, 10);
      printLine("Uploads could not be given back its owner; its permissions were kept.");
    }
  });
  // Every result is written by now: going back to the listing directory
  // cannot undo any of it, so its failure must not turn the run into a
  // failure end.
  try {
    changeDirectory(settings.listingDirectoryPath);
  } catch (const StepFailure&) {
  }
}

}  // namespace mg
