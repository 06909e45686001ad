// Faults on chosen calls of any disk, to show what the utility does when
// the disk lets it down: a watcher of the disk, so every call passes
// through one place and nothing is forwarded by hand.
#pragma once

#include <cerrno>
#include <functional>
#include <string>

#include "platform/disk.h"

namespace mg::test {

class FaultyDisk : public DiskWatcher {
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

  // Any call: the one with this number (counting from 1) fails with
  // `callError`, without reaching the disk, or, with `afterTheFact`, once
  // it has done its work (as an I/O error reported late does).
  int failCall = 0;
  int callError = EIO;
  bool afterTheFact = false;
  int calls = 0;  // calls so far
  // Called with each call's number and operation before it is made.
  std::function<void(int, DiskOp)> onCall;

  int before(DiskCall& call) override {
    failAfter_ = false;
    switch (call.op) {
      case DiskOp::open:
        if (call.mode != OpenMode::read && endsWith(call.path, failOpenFor)) return EACCES;
        break;
      case DiskOp::probeWritable:
        if (endsWith(call.path, failOpenFor)) return EACCES;
        break;
      case DiskOp::rename:
        if (beforeRename && endsWith(call.to, renameTo)) beforeRename();
        if (endsWith(call.to, failRenameTo)) return EIO;
        break;
      case DiskOp::write:
        ++writes;
        if (onWrite) onWrite(writes);
        if (writes == failWrite) {
          if (shortWrite) call.data = call.data.substr(0, call.data.size() / 2);
          return writeError;
        }
        if (bytesLeft >= 0) {
          if (static_cast<long long>(call.data.size()) > bytesLeft) return ENOSPC;
          bytesLeft -= static_cast<long long>(call.data.size());
        }
        break;
      default:
        break;
    }
    const int number = ++calls;
    if (onCall) onCall(number, call.op);
    if (number != failCall) return 0;
    // A close is made whatever this says: its failure comes after the fact.
    if (afterTheFact || call.op == DiskOp::close) {
      failAfter_ = true;
      return call.op == DiskOp::close ? callError : 0;
    }
    return callError;
  }

  int after(const DiskCall&, int result) override {
    if (!failAfter_) return result;
    failAfter_ = false;
    return result != 0 ? result : callError;
  }

 private:
  static bool endsWith(std::string_view path, const std::string& suffix) {
    return !suffix.empty() && path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  bool failAfter_ = false;
};

// Installs a disk, or watches the current one, for one scope.
class DiskInstalled {
 public:
  explicit DiskInstalled(Disk& disk) { installDisk(&disk); }
  explicit DiskInstalled(DiskWatcher& watcher) : watched_(&currentDisk()) {
    watched_->watch(&watcher);
  }
  ~DiskInstalled() {
    if (watched_ != nullptr) {
      watched_->watch(nullptr);
    } else {
      installDisk(nullptr);
    }
  }
  DiskInstalled(const DiskInstalled&) = delete;
  DiskInstalled& operator=(const DiskInstalled&) = delete;

 private:
  Disk* watched_ = nullptr;
};

}  // namespace mg::test
