#include "output/dir_appends.h"

#include "files/files.h"
#include "format/dos_lines.h"
#include "output/chunked_text.h"
#include "output/file_splice.h"
#include "platform/step_failure.h"

namespace mg {

void appendToDirFiles(const FileSystem& fs, const ListingTable& table, const DistributionPlan& plan,
                      const std::vector<JournalDir>& records) {
  struct Target {
    AppendFile file;
    // A file whose Ctrl-Z goes: its bytes, held for the splice.
    std::string spliced;
  };
  const std::size_t count = records.size();
  std::vector<Target> targets(count);
  // One file's bytes at a time, each made from its DIR's slots: the memory
  // is one piece however many DIRs there are.
  std::size_t next = 0;
  for (const auto& [d, append] : plan.dirs) {
    const JournalDir& record = records[next];
    Target& target = targets[next];
    ++next;
    const bool splice = record.existed && record.ctrlZDropped;
    if (!record.existed) {
      target.file = createForAppend(fs, record.name);
    } else if (!splice) {
      // Bytes the host appends from here on may come before the run's; a
      // rollback or an undo finds the run's where they are.
      target.file = openForAppend(fs, record.name);
      if (endOf(target.file).size < record.sizeBefore) {
        throw StepFailure{"\"" + record.name +
                          "\" was cut short by another program during the run"};
      }
    }
    ChunkedText out(
        [&target, splice](std::string_view chunk) {
          if (splice) {
            target.spliced.append(chunk);
          } else {
            writeBytes(target.file, chunk);
          }
        },
        ChunkedText::chunkSize);
    if (record.lineEndAdded) out.add("\r\n");
    makeDirBytes(table, append, out);
    out.finish();
    if (!splice) startFlushing(target.file);
  }
  // Flushed one after another, each file's bytes would go to the disk only
  // when its turn came.
  for (std::size_t i = 0; i < count; ++i) {
    const JournalDir& record = records[i];
    Target& target = targets[i];
    if (record.existed && record.ctrlZDropped) {
      // Cutting the Ctrl-Z off in place would cut off whatever the host
      // appended behind it in the same moment.
      // The file up to the Ctrl-Z is copied, never held: only the bytes
      // from the Ctrl-Z on are looked at.
      spliceFile(
          fs, record.name,
          Splice{record.sizeBefore - 1, 1, target.spliced, target.spliced, record.sizeBefore - 1},
          [&](std::string_view fromCtrlZ) {
            return !fromCtrlZ.empty() && fromCtrlZ[0] == ctrlZ
                       ? std::string()
                       : "was changed by another program during the run";
          });
      std::string().swap(target.spliced);
      continue;
    }
    flushToDisk(target.file);
    closeFile(target.file);
    if (!record.existed) syncDirectoryOf(fs, pathForWriting(fs, record.name));
  }
}

}  // namespace mg
