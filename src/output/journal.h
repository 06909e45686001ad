// The writing phase's journal: a record, on disk before anything is changed,
// of how to undo every change the phase makes. Its name begins with neither
// "DIR" nor "UPLOADS", so that no host listing of those files takes it in.
//
// The file is a sequence of records, each appended and flushed to disk
// before the change it describes:
//
//   <kind> <payload length> <quick hash of the payload, hex>\n<payload>\n
//
// and a payload is a sequence of fields "<length>:<bytes>;". A last record
// cut short by a crash was never in force: the change it announces only
// comes after it is on disk. Any other record that fails its check means
// the file was damaged, and nothing can be decided from it.
//
// Every file is named by its name in the listing directory, never by a path
// of its own: a journal in a copy of the tree acts on the copy's files. The
// temporary files have fixed names beside the file they replace (for a
// linked upload listing file, beside the link's target, found again through
// the link whenever the journal is used).
//
//   begin     what the run will do: the upload listing file and its
//             digest as read, whether copyem.bat of the last run is kept
//             as copyem.old
//   ready     the temporary files are written and on disk: the size and
//             digest of the new file's run part, the digest of copyem.bat
//             (format 4 had them in the begin record, made in a pass of
//             their own before it)
//   dir       one directory file, before the run appends to it: its length
//             before, whether a Ctrl-Z was dropped from its end, and which
//             listings of uploads.bac it gains (several such records go in
//             one write)
//   commit    the host's bytes carried into the new upload listing file;
//             the rename over the old one comes next
//   rollback  a rollback begins; from here on the run is never finished
//   restored  a directory file put back by a rollback
//   complete  the run's results are all in place; the journal now only
//             records the last run, for an undo
//   undo      an undo of that run begins
//   undoready the undo's new upload listing file is written and on disk,
//             with the host's bytes it carries; its rename over the old one
//             is the undo's commit point
//   undostop  an undo that never reached its commit point is given up
//
// Once an undo is past its commit point, it ends like a rollback: every
// directory file loses the run's bytes and the journal goes, so that there
// is nothing left to undo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mg {

constexpr const char* journalName = "MGATE.JNL";
constexpr const char* lockName = "MGATE.LCK";
constexpr const char* uploadsTempName = "MGATE-UP.TMP";
constexpr const char* scriptTempName = "MGATE-CO.TMP";
constexpr const char* backupTempName = "MGATE-BK.TMP";
constexpr const char* rebuildTempName = "MGATE-RB.TMP";
constexpr const char* undoTempName = "MGATE-UN.TMP";
// A second name of the old upload listing file, made right before the
// rename that replaces it: what the host appended to it in the last moment
// is still found there after a crash.
constexpr const char* oldUploadsName = "MGATE-OL.TMP";
constexpr const char* scriptName = "copyem.bat";
constexpr const char* oldScriptName = "copyem.old";

struct JournalBegin {
  std::string uploadsName;       // as it stands in the listing directory (may be a link)
  std::uint64_t asReadSize = 0;  // the upload listing file as read: uploads.bac
  std::string asReadDigest;
  // The new file's run part: the run's own lines and the old Ctrl-Z tail.
  // What follows it in the new file is the host's. These three are known
  // once the journal is ready.
  std::uint64_t runPartSize = 0;
  std::string runPartDigest;
  std::string scriptDigest;  // copyem.bat as written
  int kept = 0;
  int distributed = 0;
  // copyem.bat was still the last run's, with moves: its moves are joined
  // to copyem.old (an earlier format: it became copyem.old), and the file
  // itself waits under a name of the program's own for an undo.
  bool oldScriptKept = false;
  std::string oldScriptDigest;
  // copyem.old once joined; "" in an earlier format. Known once ready.
  std::string joinedOldDigest;
  // When the run began, "YYYY-MM-DD HH:MM:SS"; "" in an earlier format.
  std::string startedAt;
  // The last run's moves this run carried into its copyem.bat, as the
  // script an undo writes back; "" when it carried none.
  std::string carriedScript;
};

struct JournalDir {
  std::string name;  // "DIR3", as it stands in the listing directory
  bool existed = false;
  std::uint64_t sizeBefore = 0;
  bool ctrlZDropped = false;
  int listings = 0;
  // What the run appended: a line end first when one was missing, then the
  // listings of these slots of uploads.bac, as the writer makes them, and
  // their size. Not a copy: they are made again from uploads.bac when a
  // recovery or an undo needs them, once uploads.bac is known to be the
  // file as the run read it (the begin record's digest; format 4 kept a
  // digest of each file's bytes instead).
  bool lineEndAdded = false;
  std::vector<int> slots;
  std::uint64_t size = 0;
  std::string digest;
  std::string bytes;  // formats 2 and 3 kept the bytes themselves
};

// The format this version writes: XXH3 digests and record checks, the
// directory files' records by slots of uploads.bac, the temporary files'
// digests in the ready record. Formats 2 and 3 (SHA-256 digests, a check
// of our own, a copy of each directory file's bytes) and 4 (the temporary
// files' digests in the begin record, a digest in each directory file's
// record) are still read.
constexpr int journalFormat = 5;
// The first format whose digests and records this version checks itself.
constexpr int slotsFormat = 4;

// Where the recorded run stands, as its records moved it on. In this order:
// from `complete` on, the run's results are in place.
enum class JournalState {
  none,             // no whole begin record
  begun,            // begin: a failure from here is rolled back
  ready,            // ready: the temporary files are on disk; commit may follow
  rollingBack,      // rollback: from here the run is never finished
  complete,         // complete: the journal only records the run, for an undo
  undoing,          // undo: an undo of that run began
  undoReady,        // undoready: the undo's new upload listing file is on disk
  undoRollingBack,  // rollback after undoready: the undo past its commit point
};

struct Journal {
  JournalState state = JournalState::none;
  int version = 0;
  JournalBegin begin;
  std::vector<JournalDir> dirs;
  std::uint64_t carried = 0;          // host bytes in the new upload listing file
  std::vector<std::string> restored;  // names of directory files put back
  std::uint64_t undoCarried = 0;
  // --move: the move lines to carry out after the commit, in order, and the
  // run's copyem.bat they come from (an earlier format: only the lines left
  // of it, "" for none), recorded before the commit so that a kill after it
  // still gets its moves made.
  bool movesPlanned = false;
  std::vector<std::string> moveLines;
  std::string leftScript;
  // Where the moves were made from: the listing directory's path and its
  // file's identity, so that a copy of the tree does not move the real
  // files back (none in an earlier format).
  std::string movesHome;
  std::uint64_t movesHomeDevice = 0, movesHomeInode = 0;
  bool movesDone = false;  // copyem.bat holds only the ones left
  // Of the moves to make, those that were not made (a name in the way, the
  // file gone): they stay in copyem.bat, and an undo leaves them alone.
  std::vector<std::string> movesLeft;
  std::uint64_t wholeSize = 0;  // the bytes of the whole records read
  // Why the file cannot be read as a journal ("" when it can): a record
  // that fails its check where a crash cannot have cut it.
  std::string damage;
};

std::string encodeBegin(const JournalBegin& begin);
std::string encodeReady(const JournalBegin& begin);
std::string encodeDir(const JournalDir& dir);
// The same record at the end of `out`, with `slots` for the record's own
// (a million of them are not copied into it first).
void appendDirRecord(std::string& out, const JournalDir& dir, const std::vector<int>& slots);
std::string encodeCommit(std::uint64_t carried);
std::string encodeRollback();
std::string encodeRestored(const std::string& name);
std::string encodeComplete();
std::string encodeUndo();
std::string encodeUndoReady(std::uint64_t carried);
struct MovesHome {
  std::string path;
  std::uint64_t device = 0, inode = 0;
};
std::string encodeMoves(const std::vector<std::string>& lines, const std::string& script,
                        const MovesHome& home = {});
std::string encodeMovesDone(const std::vector<std::string>& left = {});
std::string encodeUndoStop();

// A whole begin record was read.
inline bool isRecorded(const Journal& journal) { return journal.state != JournalState::none; }
// The run's results are all in place (an undo may have begun since).
inline bool isComplete(const Journal& journal) { return journal.state >= JournalState::complete; }

// Reads records up to a last one cut short; `damage` says when a record
// fails in any other way.
Journal decodeJournal(const std::string& bytes);

}  // namespace mg
