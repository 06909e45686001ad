// What the journal's records mean for the files they name: rolling a run
// back, finishing one past its commit point, finishing or giving up an
// undo. The same code serves a failure inside the run or the undo and what
// either left at the next start, so all of them end in the same files.
#pragma once

#include <string>
#include <vector>

#include "files/files.h"
#include "output/journal.h"

namespace mg {

// Appends a record to the journal and flushes it to disk.
void appendJournal(const FileSystem& fs, const std::string& record);
// The journal as it stands on disk; `valid` false when there is none or it
// never got its first record. A last record cut short is cut off, so that
// records appended from now on follow the last whole one.
Journal readJournal(const FileSystem& fs);

// Which side of its commit point a journal's run (or undo) stands on. Read
// from the files themselves: the temporary file that the commit renames
// is there until the commit, and every step that removes one records
// first, on disk, what it is about to do.
enum class Resolution {
  none,         // no journal in force
  rollBack,     // a run that never reached its commit point
  finishRun,    // a run past its commit point
  finished,     // the record of a finished run, kept for an undo
  finishUndo,   // an undo past its commit point
  giveUpUndo,   // an undo that never reached it
  finishMoves,  // a finished run whose --move was cut short
};
Resolution resolutionOf(const FileSystem& fs, const Journal& journal);

// Carries out what `resolutionOf` decided. `oldUploads`, when given, is the
// old upload listing file still held open by the run or undo that renamed
// over it.
void resolve(const FileSystem& fs, const Journal& journal, Resolution resolution,
             const HeldFile* oldUploads = nullptr);

// The system path of the file the upload listing file's name leads to now
// (a link followed), and of a temporary name beside it.
std::string uploadsTarget(const FileSystem& fs, const Journal& journal);
std::string besideUploads(const FileSystem& fs, const Journal& journal, const char* name);

// What the run appended to each of the journal's directory files, made
// again from uploads.bac and checked against the journal's sizes and
// digests (a journal of an earlier format holds them itself).
std::vector<std::string> appendedBytes(const FileSystem& fs, const Journal& journal);
// Why a directory file no longer holds, where the journal says, every byte
// the run appended to it (`appended`); "" when it does.
std::string dirMismatch(const FileSystem& fs, const JournalDir& dir, std::string_view appended);
// Whether a file's first `size` bytes have the digest.
bool beginsWith(const FileSystem& fs, const std::string& fileName, std::uint64_t size,
                const std::string& digest);

// Whether a file holds what a journal kept the digest of (of the digest's
// own kind: a journal of an earlier version kept another).
bool fileMatches(const FileSystem& fs, const std::string& name, const std::string& kept);

// copyem.bat as the last run wrote it (its digest `written`, from that
// run's journal): whether it was carried out cannot be seen from here.
// Returns its digest while it stands unchanged, "" otherwise.
std::string pendingScript(const FileSystem& fs, const std::string& written);
// The digest of copyem.bat as the journal's run left it: after --move, of
// the moves it left ("" when it left none).
std::string scriptDigestLeft(const Journal& journal);

// Removes the journal, when there is one, and any temporary file a run may
// have left under the fixed names: for a journal whose first record never
// reached the disk (it was never in force), and for the record of a
// finished run that a new run replaces.
void discardJournal(const FileSystem& fs);

}  // namespace mg
