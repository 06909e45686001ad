// The bytes a run appended to each directory file, made again from
// uploads.bac as the journal names them.
#include "files/files.h"
#include "input/input_phase.h"
#include "output/distribution_plan.h"
#include "output/journal_files.h"
#include "platform/hashes.h"
#include "platform/step_failure.h"

namespace mg {

std::vector<std::string> appendedBytes(const Journal& journal) {
  std::vector<std::string> bytes;
  if (journal.version < slotsFormat) {
    for (const JournalDir& dir : journal.dirs) bytes.push_back(dir.bytes);
    return bytes;
  }
  bool needed = false;
  for (const JournalDir& dir : journal.dirs) needed = needed || !dir.slots.empty();
  ListingTable table;
  if (needed) {
    auto copy = std::make_unique<std::string>(readWholeFile("uploads.bac"));
    // The run's bytes are made from it, so it must be the file as the run
    // read it; format 4 checked each file's bytes once made instead.
    if (journal.version >= journalFormat && (copy->size() != journal.begin.asReadSize ||
                                             digestOf(*copy) != journal.begin.asReadDigest)) {
      throw StepFailure{
          "uploads.bac is not the copy of the upload listing file that the run "
          "made, from which its listings in the DIR files are known"};
    }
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
