// The disk of a Windows system.
#pragma once

#include <map>

#include "platform/disk.h"

namespace mg {

// Carries out disk operations with Win32 calls and answers with 0 or an error number. Opening a
// file hands out a descriptor number of the class's own, and handles_ ties it to the Windows
// handle; calls on that number look it up there and give EBADF when it is absent. Closing drops
// the entry, so a number must not be used after it.
class Win32Disk : public Disk {
 public:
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
  struct Handle {
    void* handle;
    bool append;  // every write goes to the end, as with O_APPEND
  };
  std::map<int, Handle> handles_;
  // Counts up from 3, which keeps 0, 1 and 2, the usual standard stream numbers, out of the map. A
  // closed number is not handed out again.
  int nextFd_ = 3;
};

}  // namespace mg
