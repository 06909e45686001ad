#include "output/uploads_commit.h"

#include "files/files.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

// After a failure before the rename: the journal as it is on disk now
// decides, and is resolved.
CommitFailed resolveAfterFailure(const FileSystem& fs, const std::string& what,
                                 const Resolution finish, const HeldFile& old) {
  try {
    const Journal now = readJournal(fs);
    const Resolution resolution = resolutionOf(fs, now);
    resolve(fs, now, resolution, &old);
    return {what, resolution == finish ? CommitSide::finishedAnyway : CommitSide::rolledBack, ""};
  } catch (const StepFailure& failure) {
    return {what, CommitSide::unresolved, failure.what};
  }
}

}  // namespace

void commitUploads(const FileSystem& fs, const UploadsCommit& commit, const Journal& journal,
                   const HeldFile& old) {
  const std::string secondName = parentDirectory(commit.target) + "/" + oldUploadsName;
  bool renamed = false;
  try {
    removeIfPresent(fs, commit.temp);
    removeIfPresent(fs, secondName);
  } catch (const StepFailure& failure) {
    throw CommitFailed{failure.what, CommitSide::notBegun, ""};
  }
  try {
    commit.open();
    commit.write();
    try {
      linkFile(fs, commit.target, secondName);
    } catch (const StepFailure&) {
      // A file system without hard links: the old file is still read
      // through the open file as long as this process lives.
    }
    commit.commitRecord();
    renameOver(fs, commit.temp, commit.target);
    renamed = true;
    commit.renamed();
    resolve(fs, journal, commit.finish, &old);
  } catch (const StepFailure& failure) {
    if (renamed) throw CommitFailed{failure.what, CommitSide::committed, ""};
    throw resolveAfterFailure(fs, failure.what, commit.finish, old);
  }
}

}  // namespace mg
