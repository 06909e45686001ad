// Every access to the disk goes through one Disk, so that a test can put a
// failing one in its place. Calls return 0 or the system's errno value (or
// one of the values below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mg {

// Error values of our own, beside errno's.
constexpr int ambiguousName = -1;   // several names differ only in letter case
constexpr int notRegularFile = -2;  // a FIFO, device or directory where a file must be

enum class EntryKind { missing, file, directory, other };

enum class OpenMode {
  // Each opening of an existing name refuses anything but a regular file,
  // and never waits: a FIFO or device at a host's file name must not hang
  // the run in open().
  read,
  truncate,   // created or emptied
  append,     // created when missing; readable, so that its end can be looked at
  createNew,  // created exclusively; an existing name or a symbolic link fails
  lock,       // the run lock's file: created when missing, read and write
};

struct FileStatus {
  EntryKind kind = EntryKind::missing;
  bool symbolicLink = false;  // the name itself is a link (only from statPath)
  std::uint64_t size = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  unsigned mode = 0;  // permission bits
  unsigned owner = 0;
  unsigned group = 0;
};

inline bool sameFile(const FileStatus& a, const FileStatus& b) {
  return a.device == b.device && a.inode == b.inode;
}

class Disk {
 public:
  virtual ~Disk() = default;
  // Whether a name may begin with a drive letter ("C:"): on Windows it names
  // a drive; on POSIX it names no directory at all.
  virtual bool takesDriveLetters() const = 0;
  virtual int kind(const std::string& path, EntryKind& kind) = 0;
  virtual int list(const std::string& directory, std::vector<std::string>& names) = 0;
  virtual int open(const std::string& path, OpenMode mode, int& fd) = 0;
  virtual int read(int fd, char* buffer, std::size_t capacity, std::size_t& got) = 0;
  virtual int readAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
                     std::size_t& got) = 0;
  // All of the bytes, or an error; a disk that takes only part of them
  // reports the error of the rest.
  virtual int write(int fd, const char* data, std::size_t size) = 0;
  virtual int sync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int status(int fd, FileStatus& status) = 0;
  // Without following a last symbolic link: `symbolicLink` says whether it is one.
  virtual int statPath(const std::string& path, FileStatus& status) = 0;
  virtual int setOwner(int fd, unsigned owner, unsigned group) = 0;
  virtual int setMode(int fd, unsigned mode) = 0;
  // An exclusive lock on the open file that the system drops when the
  // process ends; EAGAIN when another process holds it.
  virtual int lock(int fd) = 0;
  // Replaces `to` when it exists, atomically.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  // A second name for an existing file (a hard link); `to` must not exist.
  virtual int link(const std::string& from, const std::string& to) = 0;
  virtual int changeDirectory(const std::string& path) = 0;
  virtual int currentDirectory(std::string& path) = 0;
  virtual int syncDirectory(const std::string& path) = 0;
  // The path with every symbolic link followed.
  virtual int realPath(const std::string& path, std::string& real) = 0;
  // Bytes that an unprivileged writer may still put in the directory's file system.
  virtual int freeSpace(const std::string& directory, std::uint64_t& bytes) = 0;
  // Whether a file could be opened for appending (or created), without changing it.
  virtual int probeWritable(const std::string& path) = 0;
  virtual int truncate(int fd, std::uint64_t size) = 0;
};

// The directory part of a system path: "." for a bare name.
std::string parentDirectory(const std::string& path);

// This system's own disk (platform/posix or platform/win32).
Disk& systemDisk();
// The disk the files layer uses: the system's, unless a test installed another.
Disk& currentDisk();
void installDisk(Disk* disk);  // nullptr puts the system's back

}  // namespace mg
