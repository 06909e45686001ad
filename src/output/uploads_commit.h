// The one way the upload listing file is replaced, for a run and for its
// undo alike: the new file is written under a temporary name beside the old
// one, the journal records that it is ready, and the rename over the old
// file is the commit point. Before the rename a failure rolls back, after it
// what is left is finished; a rename that reported a failure may have
// happened, so after a failure the files, not the failure, say which.
#pragma once

#include <functional>
#include <string>

#include "output/journal.h"
#include "output/journal_files.h"

namespace mg {

struct UploadsCommit {
  std::string target;  // the upload listing file (a link's target)
  std::string temp;    // the new file's temporary name, beside it
  // What resolving the journal does once the rename is made.
  Resolution finish = Resolution::finishRun;
  // The steps that are the caller's own, in this order: the record that
  // opens the journal's part of it, the writing up to the commit record,
  // that record itself, and what comes right after the rename.
  std::function<void()> open;
  std::function<void()> write;
  std::function<void()> commitRecord;
  std::function<void()> renamed;
};

// Where the files stand after a commit that failed.
enum class CommitSide {
  notBegun,        // failed before its first record: nothing of it to resolve
  rolledBack,      // every file as before: the journal's rollback is done
  finishedAnyway,  // the failing call had done its work: committed and finished
  committed,       // failed after the rename: in place, the rest for the next start
  unresolved,      // failed before the rename, and its rollback failed too
};

struct CommitFailed {
  std::string what;  // the failure
  CommitSide side = CommitSide::notBegun;
  std::string resolveFailure;  // unresolved: why the rollback failed
};

// Removes what an earlier attempt left under the temporary names, then runs
// the steps with the second name of the old file before the commit record
// (what the host appends in the last moment is found there after a crash),
// then resolves `journal` as `commit.finish` says. Throws CommitFailed.
void commitUploads(const FileSystem& fs, const UploadsCommit& commit, const Journal& journal,
                   const HeldFile& old);

}  // namespace mg
