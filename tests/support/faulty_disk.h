// A disk that fails chosen operations on chosen files, to show what the
// utility does when the disk lets it down. Everything else goes to the
// disk it wraps (the system's own unless another is given).
#pragma once

#include <cerrno>
#include <functional>
#include <string>

#include "platform/disk.h"

namespace mg::test {

// Every operation the disk offers, for faults at any call.
enum class DiskOp {
  kind,
  list,
  open,
  read,
  readAt,
  write,
  sync,
  close,
  status,
  statPath,
  setOwner,
  setMode,
  lock,
  rename,
  remove,
  link,
  changeDirectory,
  currentDirectory,
  syncDirectory,
  realPath,
  freeSpace,
  probeWritable,
  truncate,
};

class FaultyDisk : public Disk {
 public:
  explicit FaultyDisk(Disk& real = systemDisk()) : real_(real) {}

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

  // Any call: the one with this number (counting from 1) fails with
  // `callError`, without reaching the disk, or, with `afterTheFact`, once
  // it has done its work (as an I/O error reported late does).
  int failCall = 0;
  int callError = EIO;
  bool afterTheFact = false;
  int calls = 0;  // calls so far
  // Called with each call's number and operation before it is made.
  std::function<void(int, DiskOp)> onCall;

  bool takesDriveLetters() const override { return real_.takesDriveLetters(); }
  int kind(const std::string& path, EntryKind& kind) override {
    return call(DiskOp::kind, [&] { return real_.kind(path, kind); });
  }
  int list(const std::string& directory, std::vector<std::string>& names) override {
    return call(DiskOp::list, [&] { return real_.list(directory, names); });
  }
  int open(const std::string& path, OpenMode mode, int& fd) override {
    if (mode != OpenMode::read && endsWith(path, failOpenFor)) return EACCES;
    return call(DiskOp::open, [&] { return real_.open(path, mode, fd); });
  }
  int probeWritable(const std::string& path) override {
    if (endsWith(path, failOpenFor)) return EACCES;
    return call(DiskOp::probeWritable, [&] { return real_.probeWritable(path); });
  }
  int rename(const std::string& from, const std::string& to) override {
    if (beforeRename && endsWith(to, renameTo)) beforeRename();
    if (endsWith(to, failRenameTo)) return EIO;
    return call(DiskOp::rename, [&] { return real_.rename(from, to); });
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
    return call(DiskOp::write, [&] { return real_.write(fd, data, size); });
  }
  int read(int fd, char* buffer, std::size_t capacity, std::size_t& got) override {
    return call(DiskOp::read, [&] { return real_.read(fd, buffer, capacity, got); });
  }
  int readAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
             std::size_t& got) override {
    return call(DiskOp::readAt, [&] { return real_.readAt(fd, offset, buffer, capacity, got); });
  }
  int sync(int fd) override {
    return call(DiskOp::sync, [&] { return real_.sync(fd); });
  }
  int close(int fd) override {
    // The descriptor goes whatever the close reports, as on POSIX.
    int error = real_.close(fd);
    return call(
        DiskOp::close, [&] { return error; }, true);
  }
  int status(int fd, FileStatus& status) override {
    return call(DiskOp::status, [&] { return real_.status(fd, status); });
  }
  int statPath(const std::string& path, FileStatus& status) override {
    return call(DiskOp::statPath, [&] { return real_.statPath(path, status); });
  }
  int setOwner(int fd, unsigned owner, unsigned group) override {
    return call(DiskOp::setOwner, [&] { return real_.setOwner(fd, owner, group); });
  }
  int setMode(int fd, unsigned mode) override {
    return call(DiskOp::setMode, [&] { return real_.setMode(fd, mode); });
  }
  int lock(int fd) override {
    return call(DiskOp::lock, [&] { return real_.lock(fd); });
  }
  int remove(const std::string& path) override {
    return call(DiskOp::remove, [&] { return real_.remove(path); });
  }
  int link(const std::string& from, const std::string& to) override {
    return call(DiskOp::link, [&] { return real_.link(from, to); });
  }
  int changeDirectory(const std::string& path) override {
    return call(DiskOp::changeDirectory, [&] { return real_.changeDirectory(path); });
  }
  int currentDirectory(std::string& path) override {
    return call(DiskOp::currentDirectory, [&] { return real_.currentDirectory(path); });
  }
  int syncDirectory(const std::string& path) override {
    return call(DiskOp::syncDirectory, [&] { return real_.syncDirectory(path); });
  }
  int realPath(const std::string& path, std::string& real) override {
    return call(DiskOp::realPath, [&] { return real_.realPath(path, real); });
  }
  int freeSpace(const std::string& directory, std::uint64_t& bytes) override {
    return call(DiskOp::freeSpace, [&] { return real_.freeSpace(directory, bytes); });
  }
  int truncate(int fd, std::uint64_t size) override {
    return call(DiskOp::truncate, [&] { return real_.truncate(fd, size); });
  }

 private:
  template <class Operation>
  int call(DiskOp op, Operation&& operation, bool alreadyDone = false) {
    const int number = ++calls;
    if (onCall) onCall(number, op);
    if (number != failCall) return operation();
    if (afterTheFact || alreadyDone) {
      int error = operation();
      return error != 0 ? error : callError;
    }
    return callError;
  }

  static bool endsWith(const std::string& path, const std::string& suffix) {
    return !suffix.empty() && path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  Disk& real_;
};

// Installs a disk for one scope.
class DiskInstalled {
 public:
  explicit DiskInstalled(Disk& disk) { installDisk(&disk); }
  ~DiskInstalled() { installDisk(nullptr); }
};

}  // namespace mg::test
