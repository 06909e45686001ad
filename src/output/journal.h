// The writing phase's journal: a record, on disk before anything is changed,
// of how to undo every change the phase makes. Its name begins with neither
// "DIR" nor "UPLOADS", so that no host listing of those files takes it in.
//
// The file is a sequence of records, each appended and flushed to disk
// before the change it describes:
//
//   <kind> <payload length> <quick hash of the payload, hex>\n<payload>\n
//
// and a payload is a sequence of fields "<length>:<bytes>;". A record cut
// short by a crash, or whose digest fails, ends the journal: it was never
// in force, since the change it announces only comes after it is on disk.
//
//   begin     what the run will do: the upload listing file, the temporary
//             names, the digests that tell old from new
//   ready     the temporary files are written and flushed
//   dir       one directory file, right before the run appends to it: its
//             length before, whether a Ctrl-Z was dropped from its end, and
//             the bytes it gains
//   restored  a directory file put back by a rollback
//   complete  the run's results are all in place; the journal now only
//             records the last run, for an undo
//   undo      an undo of that run begins: its temporary file
//   undoready the undo's new upload listing file is written and flushed;
//             its rename over the old one is the undo's commit point
//   undostop  an undo that never reached its commit point was given up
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

struct JournalBegin {
  std::string uploadsPath;  // the file that is replaced (a link's target)
  std::string uploadsTemp;  // beside it
  std::string scriptTemp;
  std::string backupTemp;
  std::uint64_t asReadSize = 0;  // the upload listing file as read: uploads.bac
  std::string asReadDigest;
  // The new file's run part: the run's own lines and the old Ctrl-Z tail.
  // What follows it in the new file is the host's.
  std::uint64_t runPartSize = 0;
  std::string runPartDigest;
  std::string scriptDigest;  // copyem.bat as written
  int kept = 0;
  int distributed = 0;
};

struct JournalDir {
  std::string name;  // "DIR3"
  std::string path;
  bool existed = false;
  std::uint64_t sizeBefore = 0;
  bool ctrlZDropped = false;
  std::string bytes;  // what the run appended (a line end first, when one was missing)
  int listings = 0;
};

struct Journal {
  bool valid = false;  // a whole begin record was read
  JournalBegin begin;
  bool ready = false;
  std::vector<JournalDir> dirs;
  std::vector<std::string> restored;  // names of directory files put back
  bool complete = false;
  bool undoBegun = false;
  std::string undoTemp;
  bool undoReady = false;
  std::uint64_t wholeSize = 0;  // the bytes of the whole records read
};

std::string encodeBegin(const JournalBegin& begin);
std::string encodeReady();
std::string encodeDir(const JournalDir& dir);
std::string encodeRestored(const std::string& name);
std::string encodeComplete();
std::string encodeUndo(const std::string& temp);
std::string encodeUndoReady();
std::string encodeUndoStop();

// Reads records up to the first that is cut short or damaged.
Journal decodeJournal(const std::string& bytes);

}  // namespace mg
