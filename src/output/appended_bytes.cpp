// The bytes a run appended to each directory file, made again from
// uploads.bac as the journal names them.
#include "core/listing_table.h"
#include "files/files.h"
#include "output/distribution_plan.h"
#include "output/journal_files.h"
#include "platform/hashes.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

bool isAsRead(const Journal& journal, std::string_view bytes) {
  return bytes.size() == journal.begin.asReadSize && digestOf(bytes) == journal.begin.asReadDigest;
}

// The upload listing file as the run read it, which its listings in the DIR
// files are made from: uploads.bac, or, where that was edited or removed
// since, the upload listing file itself while it still begins with those
// bytes (before the run's commit, and again once an undo has put it back).
// Format 4 checked each file's bytes once made instead.
std::string asRead(const FileSystem& fs, const Journal& journal) {
  std::string backup;
  if (statusOf(fs, "uploads.bac").kind == EntryKind::file)
    backup = readWholeFile(fs, "uploads.bac");
  if (journal.version < journalFormat || isAsRead(journal, backup)) return backup;
  try {
    const std::string target = uploadsTarget(fs, journal);
    if (statusOf(fs, target).size >= journal.begin.asReadSize) {
      std::string head = readWholeFile(fs, target);
      head.resize(static_cast<std::size_t>(journal.begin.asReadSize));
      if (isAsRead(journal, head)) return head;
    }
  } catch (const StepFailure&) {
    // Neither holds the bytes: said below, as for uploads.bac.
  }
  throw StepFailure{
      "uploads.bac is not the copy of the upload listing file that the run "
      "made, from which its listings in the DIR files are known"};
}

}  // namespace

std::vector<std::string> appendedBytes(const FileSystem& fs, const Journal& journal) {
  std::vector<std::string> bytes;
  if (journal.version < slotsFormat) {
    for (const JournalDir& dir : journal.dirs) bytes.push_back(dir.bytes);
    return bytes;
  }
  bool needed = false;
  for (const JournalDir& dir : journal.dirs) needed = needed || !dir.slots.empty();
  ListingTable table;
  if (needed) {
    auto copy = std::make_unique<std::string>(asRead(fs, journal));
    fillTable(std::move(copy), table);
  }
  for (const JournalDir& dir : journal.dirs) {
    DirAppend append;
    for (int slot : dir.slots) {
      if (slot < 1 || slot > last(table)) {
        throw StepFailure{
            "uploads.bac holds fewer listings than the run's journal names: it is "
            "not the copy that run made"};
      }
      append.slots.push_back(slot);
    }
    std::string made = (dir.lineEndAdded ? "\r\n" : "") +
                       wholeText([&](ChunkedText& out) { makeDirBytes(table, append, out); });
    if (made.size() != dir.size ||
        (journal.version < journalFormat && digestOf(made) != dir.digest)) {
      throw StepFailure{"uploads.bac does not give the listings the run appended to " + dir.name +
                        ": it is not the copy that run made"};
    }
    bytes.push_back(std::move(made));
  }
  return bytes;
}

}  // namespace mg
