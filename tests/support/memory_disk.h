// A disk held in memory, for the tests that need no real file system:
// POSIX rules (names match by case, "/" separates, hard and symbolic
// links), every change immediate, nothing ever flushed or lost.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace mg::test {

class MemoryDisk : public Disk {
 public:
  MemoryDisk();
  bool takesDriveLetters() const override { return false; }

  // For setting a tree up and looking at it, past the program's interface.
  void makeDirectories(const std::string& path);
  void writeFile(const std::string& path, const std::string& bytes);
  // "" for a name that holds no file.
  std::string readFile(const std::string& path) const;
  bool exists(const std::string& path) const;
  void makeSymbolicLink(const std::string& target, const std::string& path);
  void removeTree(const std::string& path);
  // The names of regular files directly in a directory.
  std::vector<std::string> filesIn(const std::string& directory) const;
  // The current directory, past any watcher: a test's own bookkeeping.
  const std::string& current() const { return current_; }
  void setCurrent(const std::string& path) { current_ = absolute(path); }

 protected:
  int doKind(const std::string& path, EntryKind& kind) override;
  int doList(const std::string& directory, std::vector<std::string>& names) override;
  int doOpen(const std::string& path, OpenMode mode, int& fd) override;
  int doReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
               std::size_t& got) override;
  int doWrite(int fd, const char* data, std::size_t size) override;
  int doSync(int fd) override;
  int doClose(int fd) override;
  int doStatus(int fd, FileStatus& status) override;
  int doStatPath(const std::string& path, FileStatus& status) override;
  int doSetOwner(int fd, unsigned owner, unsigned group) override;
  int doSetMode(int fd, unsigned mode) override;
  int doLock(int fd) override;
  int doRename(const std::string& from, const std::string& to) override;
  int doRemove(const std::string& path) override;
  int doLink(const std::string& from, const std::string& to) override;
  int doChangeDirectory(const std::string& path) override;
  int doCurrentDirectory(std::string& path) override;
  int doSyncDirectory(const std::string& path) override;
  int doRealPath(const std::string& path, std::string& real) override;
  int doFreeSpace(const std::string& directory, std::uint64_t& bytes) override;
  int doProbeWritable(const std::string& path) override;
  int doTruncate(int fd, std::uint64_t size) override;

 private:
  struct Data {
    std::string bytes;
    std::uint64_t inode = 0;
    unsigned mode = 0644;
    unsigned owner = 0;
    unsigned group = 0;
    int lockedBy = 0;  // the descriptor that holds its lock
  };
  struct Node {
    EntryKind kind = EntryKind::file;  // file, directory, or other for a symbolic link
    std::shared_ptr<Data> data;        // a file's; two names may share one
    std::string target;                // a symbolic link's
  };
  struct Open {
    std::shared_ptr<Data> data;
    bool append = false;
  };

  // The absolute, normal form of a name: "." and ".." taken, "/" single.
  std::string absolute(const std::string& path) const;
  // The name with every symbolic link on the way followed; `followLast`
  // follows the last one too.
  std::string followed(const std::string& path, bool followLast = true) const;
  const Node* find(const std::string& whole) const;
  bool parentIsDirectory(const std::string& whole) const;
  std::shared_ptr<Data> newData();
  Open* openFile(int fd);
  void fillStatus(const Node& node, FileStatus& status) const;

  std::map<std::string, Node> nodes_;  // by absolute name
  std::map<int, Open> open_;
  std::string current_ = "/";
  int nextFd_ = 3;
  std::uint64_t nextInode_ = 1;
};

// A memory disk installed as the current disk for one scope: a test's
// ScratchDir made after it lives on it.
struct InMemory {
  InMemory();
  ~InMemory();
  InMemory(const InMemory&) = delete;
  InMemory& operator=(const InMemory&) = delete;
  MemoryDisk disk;
};

}  // namespace mg::test
