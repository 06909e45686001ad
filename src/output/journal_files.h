// What the journal's records mean for the files they name: rolling a run
// back, finishing one past its commit point. The same code serves a failure
// inside the run and a run found unfinished at the next start, so both end
// in the same files.
#pragma once

#include <string>
#include <vector>

#include "output/journal.h"

namespace mg {

// Appends a record to the journal and flushes it to disk.
void appendJournal(const std::string& record);
// The journal as it stands on disk; `valid` false when there is none or it
// never got its first record.
Journal readJournal();

// The commit point is the rename of the new upload listing file over the
// old one: once the temporary file is gone, the rename has happened.
bool pastCommitPoint(const Journal& journal);

// Checks every directory file the journal names, then puts each back as it
// was before the run (bytes another writer appended after the run's stay),
// removes the temporary files and the journal. When a directory file does
// not hold the run's bytes where the journal says, nothing is changed and
// the failure names each such file.
void rollBack(const Journal& journal);

// Past the commit point: checks that the upload listing file is the run's,
// puts the move script in place and marks the journal complete.
void finishCommitted(const Journal& journal);

// Removes temporary files a run may have left, when no journal names them.
void removeStrayTemporaries();

}  // namespace mg
