#include "platform/posix/posix_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace mg {
namespace {

int errnoOr(int result) { return result < 0 ? errno : 0; }

void fill(const struct stat& info, FileStatus& status) {
  status.kind = S_ISREG(info.st_mode)   ? EntryKind::file
                : S_ISDIR(info.st_mode) ? EntryKind::directory
                                        : EntryKind::other;
  status.size = static_cast<std::uint64_t>(info.st_size);
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.inode = static_cast<std::uint64_t>(info.st_ino);
  status.mode = static_cast<unsigned>(info.st_mode & 07777);
  status.owner = static_cast<unsigned>(info.st_uid);
  status.group = static_cast<unsigned>(info.st_gid);
}

// O_NONBLOCK keeps open() of a FIFO from waiting for a writer; once the
// file is known to be regular the flag is dropped again.
int openRegular(const std::string& path, int flags, int& fd) {
  fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  struct stat info = {};
  const int error = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : notRegularFile;
  if (error != 0) {
    ::close(fd);
    fd = -1;
    return error;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

}  // namespace

Disk& systemDisk() {
  static PosixDisk disk;
  return disk;
}

bool PosixDisk::takesDriveLetters() const { return false; }

int PosixDisk::doKind(const std::string& path, EntryKind& kind) {
  struct stat info = {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      kind = EntryKind::missing;
      return 0;
    }
    return errno;
  }
  FileStatus status;
  fill(info, status);
  kind = status.kind;
  return 0;
}

int PosixDisk::doList(const std::string& directory, std::vector<std::string>& names) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return errno;
  names.clear();
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return 0;
}

int PosixDisk::doOpen(const std::string& path, OpenMode mode, int& fd) {
  switch (mode) {
    case OpenMode::read:
      return openRegular(path, O_RDONLY, fd);
    case OpenMode::truncate:
      return openRegular(path, O_WRONLY | O_CREAT | O_TRUNC, fd);
    case OpenMode::append: {
      // An existing file is written through a link to it; a missing one is
      // created only as a new regular file, never through a dangling link,
      // which could lead anywhere.
      int error = openRegular(path, O_RDWR | O_APPEND, fd);
      if (error != ENOENT) return error;
      return openRegular(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW, fd);
    }
    case OpenMode::createNew:
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      return errnoOr(fd);
    case OpenMode::lock:
      return openRegular(path, O_RDWR | O_CREAT | O_NOFOLLOW, fd);
  }
  return EINVAL;
}

int PosixDisk::doReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
                        std::size_t& got) {
  for (;;) {
    ssize_t n = ::pread(fd, buffer, capacity, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    got = static_cast<std::size_t>(n);
    return 0;
  }
}

// A few megabytes: the disk has work at once, and the asking costs little.
constexpr std::uint64_t startEvery = std::uint64_t{4} << 20;

int PosixDisk::doWrite(int fd, const char* data, std::size_t size) {
  // A megabyte per call: Linux takes ten times as long over one write of
  // tens of megabytes (uploads.bac in one piece) as over the same bytes a
  // megabyte at a time.
  constexpr std::size_t mostPerCall = std::size_t{1} << 20;
  while (size > 0) {
    ssize_t n = ::write(fd, data, size < mostPerCall ? size : mostPerCall);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<std::size_t>(n);
    // Every file this program writes is flushed once written: its bytes go
    // to the disk while the rest is still being made, and the flush waits
    // only for the last of them.
    if (fd >= 0) {
      const auto at = static_cast<std::size_t>(fd);
      if (at >= unstarted_.size()) unstarted_.resize(at + 1);
      unstarted_[at] += static_cast<std::uint64_t>(n);
      if (unstarted_[at] >= startEvery) {
        unstarted_[at] = 0;
        doStartSync(fd);
      }
    }
  }
  return 0;
}

int PosixDisk::doSync(int fd) { return errnoOr(::fsync(fd)); }

void PosixDisk::doStartSync(int fd) {
#if defined(__linux__)
  // Where it is not offered, the sync that follows does it all.
  (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}
int PosixDisk::doClose(int fd) {
  if (fd >= 0 && static_cast<std::size_t>(fd) < unstarted_.size()) {
    unstarted_[static_cast<std::size_t>(fd)] = 0;
  }
  return errnoOr(::close(fd));
}

int PosixDisk::doStatus(int fd, FileStatus& status) {
  struct stat info = {};
  if (::fstat(fd, &info) != 0) return errno;
  fill(info, status);
  return 0;
}

int PosixDisk::doStatPath(const std::string& path, FileStatus& status) {
  struct stat info = {};
  status = FileStatus{};
  if (::lstat(path.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  }
  if (S_ISLNK(info.st_mode)) {
    status.symbolicLink = true;
    if (::stat(path.c_str(), &info) != 0) return 0;  // a dangling link names nothing
  }
  bool link = status.symbolicLink;
  fill(info, status);
  status.symbolicLink = link;
  return 0;
}

int PosixDisk::doSetOwner(int fd, unsigned owner, unsigned group) {
  return errnoOr(::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)));
}

int PosixDisk::doSetMode(int fd, unsigned mode) {
  return errnoOr(::fchmod(fd, static_cast<mode_t>(mode)));
}

int PosixDisk::doLock(int fd) {
  // An open-file-description lock: dropped when the last descriptor of this
  // open goes, so with the process, and never shared with a child.
  struct flock region = {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
  if (::fcntl(fd, F_OFD_SETLK, &region) == 0) return 0;
  if (errno != EINVAL) return errno == EACCES ? EAGAIN : errno;
#endif
  if (::fcntl(fd, F_SETLK, &region) == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

int PosixDisk::doRename(const std::string& from, const std::string& to) {
  return errnoOr(::rename(from.c_str(), to.c_str()));
}
int PosixDisk::doRemove(const std::string& path) { return errnoOr(::unlink(path.c_str())); }
int PosixDisk::doLink(const std::string& from, const std::string& to) {
  return errnoOr(::link(from.c_str(), to.c_str()));
}
int PosixDisk::doChangeDirectory(const std::string& path) { return errnoOr(::chdir(path.c_str())); }

int PosixDisk::doCurrentDirectory(std::string& path) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return errno;
  path = buffer;
  return 0;
}

int PosixDisk::doSyncDirectory(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int result = errnoOr(::fsync(fd));
  ::close(fd);
  return result;
}

int PosixDisk::doRealPath(const std::string& path, std::string& real) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return errno;
  real = resolved;
  std::free(resolved);
  return 0;
}

int PosixDisk::doFreeSpace(const std::string& directory, std::uint64_t& bytes) {
  struct statvfs info = {};
  if (::statvfs(directory.c_str(), &info) != 0) return errno;
  bytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  return 0;
}

int PosixDisk::doProbeWritable(const std::string& path) {
  // Opening for appending changes neither the contents nor the times of a file.
  int fd = -1;
  int error = openRegular(path, O_WRONLY | O_APPEND, fd);
  if (error == 0) {
    ::close(fd);
    return 0;
  }
  if (error != ENOENT) return error;
  return errnoOr(::access(parentDirectory(path).c_str(), W_OK | X_OK));
}

int PosixDisk::doTruncate(int fd, std::uint64_t size) {
  return errnoOr(::ftruncate(fd, static_cast<off_t>(size)));
}

}  // namespace mg
