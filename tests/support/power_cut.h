// A power cut, not a kill: what reaches the disk is only what was flushed,
// and of the rest some, all or nothing. A recording disk logs every change
// a run makes (each write with its place, each truncate, create, rename,
// link and delete, each flush of a file or a directory); from the log, the
// states a file system may leave at a cut after any change are rebuilt
// under two models:
//
//  ordered  each file's writes persist as a prefix, the last possibly torn;
//           the creates, renames, links and deletes as one ordered prefix;
//           a file's flush makes its data durable, a directory's its names.
//  weak     every write or truncate not covered by a later flush of its
//           file persists, tears or is lost on its own; every name change
//           not covered by a flush of its directory persists or is lost on
//           its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace mg::test {

// The regular files under a directory: each name leads to a file (two
// names may lead to one), each file has its bytes.
struct Snapshot {
  std::map<std::string, int> names;  // absolute path -> file
  std::map<int, std::string> files;  // file -> bytes
  std::string cut;                   // where the cut came, for a failure's message
  bool operator==(const Snapshot&) const = default;
};

Snapshot takeSnapshot(const std::string& directory);
// Replaces every regular file under the directory with the snapshot's.
void restoreSnapshot(const Snapshot& snapshot, const std::string& directory);

struct Change {
  enum class Kind { create, write, truncate, sync, rename, link, remove, syncDirectory } kind;
  int file = 0;              // create, write, truncate, sync
  std::uint64_t offset = 0;  // write: where; truncate: the new size
  std::string bytes;         // write
  std::string path, to;      // create, rename, link, remove: names; syncDirectory: the directory
};

// Watches the system's disk and logs every change made through it, in order.
class RecordingDisk : public DiskWatcher {
 public:
  explicit RecordingDisk(const Snapshot& start);
  std::vector<Change> changes;

  int before(DiskCall& call) override;
  int after(const DiskCall& call, int result) override;

 private:
  struct Open {
    int file = 0;
    bool append = false;
    std::uint64_t position = 0;
  };
  int fileOf(int fd);
  std::string absolute(std::string_view path);
  Disk& disk_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> byInode_;
  std::map<int, Open> open_;
  int nextFile_ = 0;
  // What a call's record needs from before it was made.
  bool existed_ = false;
  std::uint64_t writeAt_ = 0;
  std::string from_, to_;
};

enum class CrashModel { ordered, weak };

// The states a cut after each of the changes (and before the first) may
// leave, a few for each point: every change that may be lost lost, none
// lost, and some drawn at random (the same draws every time).
std::vector<Snapshot> crashStates(const Snapshot& start, const std::vector<Change>& changes,
                                  CrashModel model, int drawsPerPoint);

}  // namespace mg::test
