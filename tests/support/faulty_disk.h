// A disk that fails chosen operations on chosen files, to show what the
// utility does when the disk lets it down.
#pragma once

#include <cerrno>
#include <functional>
#include <string>

#include "platform/disk.h"

namespace mg::test {

class FaultyDisk : public PosixDisk {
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

  int open(const std::string& path, OpenMode mode, int& fd) override {
    if (mode != OpenMode::read && endsWith(path, failOpenFor)) return EACCES;
    return PosixDisk::open(path, mode, fd);
  }
  int probeWritable(const std::string& path) override {
    return endsWith(path, failOpenFor) ? EACCES : PosixDisk::probeWritable(path);
  }
  // Runs before a rename onto a path that ends in `renameTo`.
  std::string renameTo;
  std::function<void()> beforeRename;

  int rename(const std::string& from, const std::string& to) override {
    if (beforeRename && endsWith(to, renameTo)) beforeRename();
    return endsWith(to, failRenameTo) ? EIO : PosixDisk::rename(from, to);
  }
  // Called with each write's number before it is made.
  std::function<void(int)> onWrite;

  int write(int fd, const char* data, std::size_t size) override {
    ++writes;
    if (onWrite) onWrite(writes);
    if (writes == failWrite) {
      if (shortWrite) PosixDisk::write(fd, data, size / 2);
      return writeError;
    }
    if (bytesLeft >= 0) {
      if (static_cast<long long>(size) > bytesLeft) return ENOSPC;
      bytesLeft -= static_cast<long long>(size);
    }
    return PosixDisk::write(fd, data, size);
  }

 private:
  static bool endsWith(const std::string& path, const std::string& suffix) {
    return !suffix.empty() && path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
};

// Installs a disk for one scope.
class DiskInstalled {
 public:
  explicit DiskInstalled(Disk& disk) { installDisk(&disk); }
  ~DiskInstalled() { installDisk(nullptr); }
};

}  // namespace mg::test
