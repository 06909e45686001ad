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

// Wraps the system's disk and logs every change made through it, in order.
class RecordingDisk : public Disk {
 public:
  explicit RecordingDisk(const Snapshot& start);
  std::vector<Change> changes;

  bool takesDriveLetters() const override;
  int kind(const std::string& path, EntryKind& kind) override;
  int list(const std::string& directory, std::vector<std::string>& names) override;
  int open(const std::string& path, OpenMode mode, int& fd) override;
  int read(int fd, char* buffer, std::size_t capacity, std::size_t& got) override;
  int readAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
             std::size_t& got) override;
  int write(int fd, const char* data, std::size_t size) override;
  int sync(int fd) override;
  int close(int fd) override;
  int status(int fd, FileStatus& status) override;
  int statPath(const std::string& path, FileStatus& status) override;
  int setOwner(int fd, unsigned owner, unsigned group) override;
  int setMode(int fd, unsigned mode) override;
  int lock(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int link(const std::string& from, const std::string& to) override;
  int changeDirectory(const std::string& path) override;
  int currentDirectory(std::string& path) override;
  int syncDirectory(const std::string& path) override;
  int realPath(const std::string& path, std::string& real) override;
  int freeSpace(const std::string& directory, std::uint64_t& bytes) override;
  int probeWritable(const std::string& path) override;
  int truncate(int fd, std::uint64_t size) override;

 private:
  struct Open {
    int file = 0;
    bool append = false;
    std::uint64_t position = 0;
  };
  int fileOf(int fd);
  std::string absolute(const std::string& path);
  Disk& real_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> byInode_;
  std::map<int, Open> open_;
  int nextFile_ = 0;
};

enum class CrashModel { ordered, weak };

// The states a cut after each of the changes (and before the first) may
// leave, a few for each point: every change that may be lost lost, none
// lost, and some drawn at random (the same draws every time).
std::vector<Snapshot> crashStates(const Snapshot& start, const std::vector<Change>& changes,
                                  CrashModel model, int drawsPerPoint);

}  // namespace mg::test
