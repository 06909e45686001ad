// A disk that fails chosen operations on chosen files, to show what the
// utility does when the disk lets it down. Everything else goes to the
// system's own disk.
#pragma once

#include <cerrno>
#include <functional>
#include <string>

#include "platform/disk.h"

namespace mg::test {

class FaultyDisk : public Disk {
 public:
  // Opening for writing or appending any path that ends in `failOpenFor` fails.
  std::string failOpenFor;
  // Renames onto a path that ends in `failRenameTo` fail.
  std::string failRenameTo;
  // Writes fail once this many bytes have gone to disk, as on a full disk.
  long long bytesLeft = -1;
  // The write with this number (counting from 1) fails with `writeError`;
  // with `shortWrite`, half of its bytes reach the disk first.
  int failWrite = 0;
  int writeError = ENOSPC;
  bool shortWrite = false;
  int writes = 0;  // writes so far
  // Called with each write's number before it is made.
  std::function<void(int)> onWrite;
  // Runs before a rename onto a path that ends in `renameTo`.
  std::string renameTo;
  std::function<void()> beforeRename;

  int open(const std::string& path, OpenMode mode, int& fd) override {
    if (mode != OpenMode::read && endsWith(path, failOpenFor)) return EACCES;
    return real_.open(path, mode, fd);
  }
  int probeWritable(const std::string& path) override {
    return endsWith(path, failOpenFor) ? EACCES : real_.probeWritable(path);
  }
  int rename(const std::string& from, const std::string& to) override {
    if (beforeRename && endsWith(to, renameTo)) beforeRename();
    return endsWith(to, failRenameTo) ? EIO : real_.rename(from, to);
  }
  int write(int fd, const char* data, std::size_t size) override {
    ++writes;
    if (onWrite) onWrite(writes);
    if (writes == failWrite) {
      if (shortWrite) real_.write(fd, data, size / 2);
      return writeError;
    }
    if (bytesLeft >= 0) {
      if (static_cast<long long>(size) > bytesLeft) return ENOSPC;
      bytesLeft -= static_cast<long long>(size);
    }
    return real_.write(fd, data, size);
  }

  bool takesDriveLetters() const override { return real_.takesDriveLetters(); }
  int kind(const std::string& path, EntryKind& kind) override { return real_.kind(path, kind); }
  int list(const std::string& directory, std::vector<std::string>& names) override {
    return real_.list(directory, names);
  }
  int read(int fd, char* buffer, std::size_t capacity, std::size_t& got) override {
    return real_.read(fd, buffer, capacity, got);
  }
  int readAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
             std::size_t& got) override {
    return real_.readAt(fd, offset, buffer, capacity, got);
  }
  int sync(int fd) override { return real_.sync(fd); }
  int close(int fd) override { return real_.close(fd); }
  int status(int fd, FileStatus& status) override { return real_.status(fd, status); }
  int statPath(const std::string& path, FileStatus& status) override {
    return real_.statPath(path, status);
  }
  int setOwner(int fd, unsigned owner, unsigned group) override {
    return real_.setOwner(fd, owner, group);
  }
  int setMode(int fd, unsigned mode) override { return real_.setMode(fd, mode); }
  int lock(int fd) override { return real_.lock(fd); }
  int remove(const std::string& path) override { return real_.remove(path); }
  int link(const std::string& from, const std::string& to) override { return real_.link(from, to); }
  int changeDirectory(const std::string& path) override { return real_.changeDirectory(path); }
  int currentDirectory(std::string& path) override { return real_.currentDirectory(path); }
  int syncDirectory(const std::string& path) override { return real_.syncDirectory(path); }
  int realPath(const std::string& path, std::string& real) override {
    return real_.realPath(path, real);
  }
  int freeSpace(const std::string& directory, std::uint64_t& bytes) override {
    return real_.freeSpace(directory, bytes);
  }
  int truncate(int fd, std::uint64_t size) override { return real_.truncate(fd, size); }

 private:
  static bool endsWith(const std::string& path, const std::string& suffix) {
    return !suffix.empty() && path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  Disk& real_ = systemDisk();
};

// Installs a disk for one scope.
class DiskInstalled {
 public:
  explicit DiskInstalled(Disk& disk) { installDisk(&disk); }
  ~DiskInstalled() { installDisk(nullptr); }
};

}  // namespace mg::test
