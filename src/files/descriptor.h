// What the file layer's parts share: an open descriptor that closes itself,
// names resolved or the failure raised, and the one way a failure is worded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/disk.h"
#include "platform/names.h"

namespace mg::files {

constexpr std::size_t chunkSize = 64 * 1024;

// "cannot WHAT "NAME": the system's reason", raised as a StepFailure.
[[noreturn]] void fail(const std::string& what, std::string_view name, int error);

// The system path of an existing name, or of the name a file would be
// created at; raises a StepFailure worded with `what` when there is none.
std::string resolveExisting(const FileSystem& fs, std::string_view name, const char* what);
std::string resolveForWriting(const FileSystem& fs, std::string_view name, const char* what);

// An open descriptor of the disk that opened it, closed on every way out
// of its owner's scope. Owners that must know whether the close worked
// (on some file systems a write's failure is known only then) call close().
class Descriptor {
 public:
  Descriptor() = default;
  Descriptor(Disk& disk, int fd) : disk_(&disk), fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : disk_(other.disk_), fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      disk_ = other.disk_;
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  Disk& disk() const { return *disk_; }
  // Returns the close's own result.
  int close() { return disk_->close(std::exchange(fd_, -1)); }
  void reset() {
    if (fd_ >= 0) disk_->close(std::exchange(fd_, -1));
  }

 private:
  Disk* disk_ = nullptr;
  int fd_ = -1;
};

// Opens the name on the current disk; `what` words the failure.
Descriptor openName(const FileSystem& fs, std::string_view name, OpenMode mode, const char* what);

// The bytes from `offset` to the end of the open file as it stands now.
std::string readFrom(const Descriptor& file, std::uint64_t offset, std::string_view name);

}  // namespace mg::files
