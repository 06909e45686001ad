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

// Why a directory file no longer holds, where the journal says, every byte
// the run appended to it; "" when it does.
std::string dirMismatch(const JournalDir& dir);
// Whether a file's first `size` bytes have the digest.
bool beginsWith(const std::string& fileName, std::uint64_t size, const std::string& digest);

// An undo past its commit point (the upload listing file holds again what
// the run read): the directory files lose the run's bytes, copyem.bat and
// the journal go.
void finishUndo(const Journal& journal);
// An undo cut short before its commit point: its temporary file goes, and
// the journal again records a finished run.
void abandonUndo(const std::string& temp);

// Removes the journal, when there is one, and any temporary file a run may
// have left under the fixed names: for a journal whose first record never
// reached the disk (it was never in force), and for the record of a
// finished run that a new run replaces.
void discardJournal();

}  // namespace mg
