#include "output/preflight.h"

#include "output/journal.h"
#include "output/text_rules.h"
#include "platform/files.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

// Files the run replaces by a rename: a symbolic link there is replaced
// too, never written through, but a directory or a FIFO cannot be.
void checkReplaceable(const char* name) {
  FileStatus status = statusOf(name);
  if (status.kind == EntryKind::missing || status.kind == EntryKind::file) return;
  throw StepFailure{
      std::string("cannot replace \"") + name + "\": " +
      (status.kind == EntryKind::directory ? "it is a directory" : "it is not a regular file")};
}

void checkAppendable(const std::string& name) {
  FileStatus status = statusOf(name);
  if (status.kind != EntryKind::missing && status.kind != EntryKind::file) {
    throw StepFailure{"cannot append to \"" + name + "\": it is not a regular file"};
  }
  checkWritable(name);
}

}  // namespace

void preflight(const DistributionPlan& plan, std::uint64_t bytesToWrite) {
  checkDirectoryWritable(".");
  for (const auto& [d, append] : plan.dirs) checkAppendable(directoryFileName(d));
  checkReplaceable("uploads.bac");
  checkReplaceable("copyem.bat");
  const std::uint64_t free = freeBytes(".");
  if (bytesToWrite > free) {
    throw StepFailure{"not enough room on the disk of \"" + currentDirectory() +
                      "\": the run writes " + std::to_string(bytesToWrite) + " bytes, " +
                      std::to_string(free) + " are free"};
  }
}

}  // namespace mg
