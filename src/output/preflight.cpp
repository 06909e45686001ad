#include "output/preflight.h"

#include "files/files.h"
#include "output/journal.h"
#include "output/text_rules.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

// Files the run replaces by a rename: a symbolic link there is replaced
// too, never written through, but a directory or a FIFO cannot be.
void checkReplaceable(const FileSystem& fs, const char* name) {
  FileStatus status = statusOf(fs, name);
  if (status.kind == EntryKind::missing || status.kind == EntryKind::file) return;
  throw StepFailure{
      std::string("cannot replace \"") + name + "\": " +
      (status.kind == EntryKind::directory ? "it is a directory" : "it is not a regular file")};
}

FileStatus checkAppendable(const FileSystem& fs, const std::string& name) {
  FileStatus status = statusOf(fs, name);
  if (status.kind == EntryKind::missing && status.symbolicLink) {
    throw StepFailure{"cannot append to \"" + name +
                      "\": it is a symbolic link that leads nowhere, and the run creates no "
                      "file through a link"};
  }
  if (status.kind != EntryKind::missing && status.kind != EntryKind::file) {
    throw StepFailure{"cannot append to \"" + name + "\": it is not a regular file"};
  }
  checkWritable(fs, name);
  return status;
}

// A directory file under a second name would be written twice, and an
// undo or a rollback would cut the run's bytes out of the other name's
// share. The outputs are replaced by a rename, never written through, so
// two of them may well be one file.
class OneNameEach {
 public:
  void output(const std::string& name, const FileStatus& status) {
    if (status.kind == EntryKind::file) seen_.emplace_back(name, status);
  }
  void add(const std::string& name, const FileStatus& status) {
    if (status.kind != EntryKind::file) return;
    for (const auto& [other, seen] : seen_) {
      if (sameFile(seen, status)) {
        throw StepFailure{"\"" + other + "\" and \"" + name +
                          "\" are one file under two names (links): the run writes each of "
                          "them as a file of its own, so it cannot go on. Nothing was changed"};
      }
    }
    seen_.emplace_back(name, status);
  }

 private:
  std::vector<std::pair<std::string, FileStatus>> seen_;
};

}  // namespace

void preflight(const FileSystem& fs, const DistributionPlan& plan, const UploadSource& uploads,
               std::uint64_t bytesToWrite) {
  checkDirectoryWritable(fs, ".");
  OneNameEach names;
  names.output(uploads.path, heldStatus(uploads.file));
  for (const char* output : {"uploads.bac", scriptName, oldScriptName, journalName, lockName}) {
    names.output(output, statusOf(fs, output));
  }
  for (const auto& [d, append] : plan.dirs) {
    const std::string name = directoryFileName(d);
    names.add(name, checkAppendable(fs, name));
  }
  checkReplaceable(fs, "uploads.bac");
  checkReplaceable(fs, scriptName);
  checkReplaceable(fs, oldScriptName);
  const std::uint64_t free = freeBytes(fs, ".");
  if (bytesToWrite > free) {
    throw StepFailure{"not enough room on the disk of \"" + currentDirectory(fs) +
                      "\": the run writes " + std::to_string(bytesToWrite) + " bytes, " +
                      std::to_string(free) + " are free"};
  }
}

}  // namespace mg
