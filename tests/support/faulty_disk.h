// A disk that fails chosen operations on chosen files, to show what the
// utility does when the disk lets it down.
#pragma once

#include <cerrno>
#include <string>

#include "platform/disk.h"

namespace mg::test {

class FaultyDisk : public PosixDisk {
 public:
  // Opening for writing or appending any path that ends in `suffix` fails.
  std::string failOpenFor;
  // Renames fail.
  bool failRename = false;
  // Writes fail once this many bytes have gone to disk, as on a full disk.
  long long bytesLeft = -1;

  int open(const std::string& path, OpenMode mode, int& fd) override {
    if (mode != OpenMode::read && refused(path)) return EACCES;
    return PosixDisk::open(path, mode, fd);
  }
  int probeWritable(const std::string& path) override {
    return refused(path) ? EACCES : PosixDisk::probeWritable(path);
  }
  int rename(const std::string& from, const std::string& to) override {
    return failRename ? EIO : PosixDisk::rename(from, to);
  }
  int write(int fd, const char* data, std::size_t size) override {
    if (bytesLeft >= 0) {
      if (static_cast<long long>(size) > bytesLeft) return ENOSPC;
      bytesLeft -= static_cast<long long>(size);
    }
    return PosixDisk::write(fd, data, size);
  }

 private:
  bool refused(const std::string& path) const {
    return !failOpenFor.empty() && path.size() >= failOpenFor.size() &&
           path.compare(path.size() - failOpenFor.size(), failOpenFor.size(), failOpenFor) == 0;
  }
};

// Installs a disk for one scope.
class DiskInstalled {
 public:
  explicit DiskInstalled(Disk& disk) { installDisk(&disk); }
  ~DiskInstalled() { installDisk(nullptr); }
};

}  // namespace mg::test
