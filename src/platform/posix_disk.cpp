/*
 * Carries out file operations through POSIX calls, each returning 0 or the errno value of its
 * failure, with results in reference parameters. Callers reach the disk through currentDisk, which
 * gives the built-in object unless installDisk has put another in its place. Descriptors from open
 * belong to the caller, who must close them; syncDirectory and probeWritable open and close their
 * own.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/disk.h"

namespace mg {
namespace {

// Wrap the system call directly: another call in between could change errno.
int errnoOr(int result) { return result < 0 ? errno : 0; }

PosixDisk posixDisk;
Disk* installed = &posixDisk;

}  // namespace

Disk& currentDisk() { return *installed; }
// The pointer is kept but not owned, so an installed disk must outlive its use; null brings the
// built-in one back.
void installDisk(Disk* disk) { installed = disk != nullptr ? disk : &posixDisk; }

// Works on the text alone: "a" gives ".", "/a" gives "/", and "x/y/a" gives "x/y".
std::string parentDirectory(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int PosixDisk::kind(const std::string& path, EntryKind& kind) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // A missing path is an answer, not a failure. ENOTDIR means that something before the last
    // part is not a directory.
    if (errno == ENOENT || errno == ENOTDIR) {
      kind = EntryKind::missing;
      return 0;
    }
    return errno;
  }
  kind = S_ISREG(info.st_mode)   ? EntryKind::file
         : S_ISDIR(info.st_mode) ? EntryKind::directory
                                 : EntryKind::other;
  return 0;
}

int PosixDisk::list(const std::string& directory, std::vector<std::string>& names) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return errno;
  // Cleared only once the directory is open, so a failed opendir leaves names as it was.
  names.clear();
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return 0;
}

int PosixDisk::open(const std::string& path, OpenMode mode, int& fd) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::read:
      flags |= O_RDONLY;
      break;
    case OpenMode::truncate:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case OpenMode::append:
      // Readable as well, since tail uses pread, which a write-only descriptor refuses.
      flags |= O_RDWR | O_CREAT | O_APPEND;
      break;
  }
  fd = ::open(path.c_str(), flags, 0644);
  return errnoOr(fd);
}

int PosixDisk::read(int fd, char* buffer, std::size_t capacity, std::size_t& got) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, capacity);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // One read may give less than capacity; 0 for a nonzero capacity means the end of the file.
    got = static_cast<std::size_t>(n);
    return 0;
  }
}

int PosixDisk::write(int fd, const char* data, std::size_t size) {
  // A write may take only part: if 4 of 10 bytes go, data moves on by 4 and 6 remain. After a
  // failure, the earlier parts stay written.
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // No progress with bytes left could loop for ever, so it counts as a full disk.
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int PosixDisk::sync(int fd) { return errnoOr(::fsync(fd)); }
int PosixDisk::close(int fd) { return errnoOr(::close(fd)); }
int PosixDisk::rename(const std::string& from, const std::string& to) {
  return errnoOr(::rename(from.c_str(), to.c_str()));
}
int PosixDisk::remove(const std::string& path) { return errnoOr(::unlink(path.c_str())); }
int PosixDisk::changeDirectory(const std::string& path) { return errnoOr(::chdir(path.c_str())); }

int PosixDisk::currentDirectory(std::string& path) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return errno;
  path = buffer;
  return 0;
}

int PosixDisk::syncDirectory(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Saved before the close, which could overwrite errno.
  int result = errnoOr(::fsync(fd));
  ::close(fd);
  return result;
}

int PosixDisk::probeWritable(const std::string& path) {
  // Opening for appending changes neither the contents nor the times of a file.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return 0;
  }
  if (errno != ENOENT) return errno;
  // The file does not exist yet, so what counts is whether its directory lets an entry be created.
  return errnoOr(::access(parentDirectory(path).c_str(), W_OK | X_OK));
}

int PosixDisk::tail(int fd, std::size_t count, std::string& bytes, std::size_t& size) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  size = static_cast<std::size_t>(info.st_size);
  std::size_t want = size < count ? size : count;
  bytes.assign(want, '\0');
  // With 100 bytes and a count of 30, this reads 30 from offset 70; a 10-byte file is read whole
  // from 0. pread leaves the file position alone.
  ssize_t got = ::pread(fd, bytes.data(), want, static_cast<off_t>(size - want));
  if (got < 0) return errno;
  bytes.resize(static_cast<std::size_t>(got));
  return 0;
}

int PosixDisk::truncate(int fd, std::size_t size) {
  return errnoOr(::ftruncate(fd, static_cast<off_t>(size)));
}

}  // namespace mg
