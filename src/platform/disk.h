// Every access to the disk goes through one Disk, so that a test can put a
// failing one in its place. Calls return 0 or the system's errno value.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mg {

enum class EntryKind { missing, file, directory, other };

enum class OpenMode {
  read,
  truncate,  // created or emptied
  append,    // created when missing; readable, so that its end can be looked at
};

class Disk {
 public:
  virtual ~Disk() = default;
  virtual int kind(const std::string& path, EntryKind& kind) = 0;
  virtual int list(const std::string& directory, std::vector<std::string>& names) = 0;
  virtual int open(const std::string& path, OpenMode mode, int& fd) = 0;
  virtual int read(int fd, char* buffer, std::size_t capacity, std::size_t& got) = 0;
  virtual int write(int fd, const char* data, std::size_t size) = 0;
  virtual int sync(int fd) = 0;
  virtual int close(int fd) = 0;
  // Replaces `to` when it exists, atomically.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  virtual int changeDirectory(const std::string& path) = 0;
  virtual int currentDirectory(std::string& path) = 0;
  virtual int syncDirectory(const std::string& path) = 0;
  // Whether a file could be opened for appending (or created), without changing it.
  virtual int probeWritable(const std::string& path) = 0;
  // The last bytes (at most `count`) of a file opened for appending, and its size.
  virtual int tail(int fd, std::size_t count, std::string& bytes, std::size_t& size) = 0;
  virtual int truncate(int fd, std::size_t size) = 0;
};

class PosixDisk : public Disk {
 public:
  int kind(const std::string& path, EntryKind& kind) override;
  int list(const std::string& directory, std::vector<std::string>& names) override;
  int open(const std::string& path, OpenMode mode, int& fd) override;
  int read(int fd, char* buffer, std::size_t capacity, std::size_t& got) override;
  int write(int fd, const char* data, std::size_t size) override;
  int sync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int changeDirectory(const std::string& path) override;
  int currentDirectory(std::string& path) override;
  int syncDirectory(const std::string& path) override;
  int probeWritable(const std::string& path) override;
  int tail(int fd, std::size_t count, std::string& bytes, std::size_t& size) override;
  int truncate(int fd, std::size_t size) override;
};

// The directory part of a system path: "." for a bare name.
std::string parentDirectory(const std::string& path);

// The disk the files layer uses; a PosixDisk unless a test installed another.
Disk& currentDisk();
void installDisk(Disk* disk);  // nullptr puts the PosixDisk back

}  // namespace mg
