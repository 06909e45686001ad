/*
 * Carries out the disk calls that the header's watched() cannot: open hands the watcher its new
 * descriptor, write may put down part of its bytes, and close acts before the watcher is asked.
 * Without a watcher, or from within one, they go straight to the do functions.
 */
#include "platform/disk.h"

namespace mg {
namespace {

// Not owned: an installed disk must outlive its use here.
Disk* installed = nullptr;

}  // namespace

int Disk::open(const std::string& path, OpenMode mode, int& fd) {
  if (watcher_ == nullptr || watching_) return doOpen(path, mode, fd);
  DiskCall call = DiskCall::onName(DiskOp::open, path);
  call.mode = mode;
  int result = before(call);
  if (result == 0) {
    result = doOpen(path, mode, fd);
    if (result == 0) call.fd = fd;
  }
  return after(call, result);
}

int Disk::write(int fd, const char* data, std::size_t size) {
  if (watcher_ == nullptr || watching_) return doWrite(fd, data, size);
  DiskCall call = DiskCall::onFile(DiskOp::write, fd);
  call.data = std::string_view(data, size);
  int result = before(call);
  // If before() fails a 10-byte write and cuts data to 4, those 4 are written; cutting without
  // failing changes nothing, as all 10 go out.
  if (result == 0) {
    result = doWrite(fd, data, size);
  } else if (!call.data.empty() && call.data.size() < size) {
    // A failed write that the watcher shortened is torn: the bytes it
    // kept reach the disk first.
    doWrite(fd, call.data.data(), call.data.size());
  }
  return after(call, result);
}

int Disk::close(int fd) {
  // The descriptor goes whatever a watcher says, as on POSIX.
  const int closed = doClose(fd);
  if (watcher_ == nullptr || watching_) return closed;
  DiskCall call = DiskCall::onFile(DiskOp::close, fd);
  const int result = before(call);
  return after(call, result != 0 ? result : closed);
}

Disk& currentDisk() { return installed != nullptr ? *installed : systemDisk(); }
void installDisk(Disk* disk) { installed = disk; }

std::string parentDirectory(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  if (slash == 0) return path.substr(0, 1);
  // The slash stays: "C:\a" gives "C:\", because "C:" alone means the drive's current directory.
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);  // "C:\"
  return path.substr(0, slash);
}

}  // namespace mg
