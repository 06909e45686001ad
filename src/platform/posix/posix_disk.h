// The disk of a POSIX system.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/disk.h"

namespace mg {

// Implements the Disk operations as protected overrides, with takesDriveLetters as the one public
// question. Results come back through reference parameters, apart from the int status. Files are
// named by path until doOpen yields a descriptor, which the reading, writing, syncing and closing
// calls then take. Descriptors also index unstarted_, so the object carries state between calls.
class PosixDisk : public Disk {
 public:
  bool takesDriveLetters() const override;

 protected:
  int doKind(const std::string& path, EntryKind& kind) override;
  int doList(const std::string& directory, std::vector<std::string>& names) override;
  int doOpen(const std::string& path, OpenMode mode, int& fd) override;
  // The count comes back in got, apart from the status, so a short read and a failure stay
  // distinct.
  int doReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
               std::size_t& got) override;
  int doWrite(int fd, const char* data, std::size_t size) override;
  int doSync(int fd) override;
  // Returns nothing, unlike doSync: a caller that must know whether syncing failed needs doSync.
  void doStartSync(int fd) override;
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
  // By descriptor: the bytes written since the system was last asked to
  // start writing them out.
  std::vector<std::uint64_t> unstarted_;
};

}  // namespace mg
