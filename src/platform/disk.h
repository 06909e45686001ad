// The OS layer's disk: every access to files goes through one Disk, so
// that a test can put another in its place or watch its calls. Errors are
// values: 0 or the system's errno value (or one of the values below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// Every call a disk offers, for a watcher to tell them apart.
enum class DiskOp {
  kind,
  list,
  open,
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

// One call as a watcher sees it.
struct DiskCall {
  DiskOp op = DiskOp::kind;
  std::string_view path;  // the name the call is about; rename, link: the old one
  std::string_view to;    // rename, link: the new name
  int fd = -1;            // a call on an open file; open: the new one, once opened
  OpenMode mode = OpenMode::read;
  std::uint64_t offset = 0;  // readAt: where; truncate: the new size
  std::string_view data;     // write: the bytes (a watcher may shorten them: a torn write)

  static DiskCall onName(DiskOp op, std::string_view path = {}, std::string_view to = {}) {
    DiskCall call;
    call.op = op;
    call.path = path;
    call.to = to;
    return call;
  }
  static DiskCall onFile(DiskOp op, int fd, std::uint64_t offset = 0) {
    DiskCall call;
    call.op = op;
    call.fd = fd;
    call.offset = offset;
    return call;
  }
};

// Sees every call of the disk it watches: a test's faults and its record
// of what reached the disk, over any disk, without a wrapper per call.
class DiskWatcher {
 public:
  virtual ~DiskWatcher() = default;
  // Before the call: 0 lets it go on; an errno value fails it without
  // reaching the disk (a close is made all the same: its descriptor goes).
  virtual int before(DiskCall&) { return 0; }
  // After it: what to report instead of the call's own result.
  virtual int after(const DiskCall&, int result) { return result; }
};

// The disk. Each call returns 0 or the system's errno value (or one of the
// values above), never throws, and goes to the system through the
// implementation's do* function, past the watcher when one is set.
class Disk {
 public:
  virtual ~Disk() = default;
  // Whether a name may begin with a drive letter ("C:"): on Windows it names
  // a drive; on POSIX it names no directory at all.
  virtual bool takesDriveLetters() const = 0;

  int kind(const std::string& path, EntryKind& kind) {
    return watched(DiskCall::onName(DiskOp::kind, path), [&] { return doKind(path, kind); });
  }
  int list(const std::string& directory, std::vector<std::string>& names) {
    return watched(DiskCall::onName(DiskOp::list, directory),
                   [&] { return doList(directory, names); });
  }
  int open(const std::string& path, OpenMode mode, int& fd);
  int readAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity, std::size_t& got) {
    return watched(DiskCall::onFile(DiskOp::readAt, fd, offset),
                   [&] { return doReadAt(fd, offset, buffer, capacity, got); });
  }
  // All of the bytes, or an error; a disk that takes only part of them
  // reports the error of the rest.
  int write(int fd, const char* data, std::size_t size);
  int sync(int fd) {
    return watched(DiskCall::onFile(DiskOp::sync, fd), [&] { return doSync(fd); });
  }
  // Asks the system to start writing the file's bytes out, without waiting:
  // a hint before several syncs in a row, so that the disk writes them all
  // while the first is waited for. It promises nothing, so no watcher sees it.
  void startSync(int fd) { doStartSync(fd); }
  int close(int fd);
  int status(int fd, FileStatus& status) {
    return watched(DiskCall::onFile(DiskOp::status, fd), [&] { return doStatus(fd, status); });
  }
  // Without following a last symbolic link: `symbolicLink` says whether it is one.
  int statPath(const std::string& path, FileStatus& status) {
    return watched(DiskCall::onName(DiskOp::statPath, path),
                   [&] { return doStatPath(path, status); });
  }
  int setOwner(int fd, unsigned owner, unsigned group) {
    return watched(DiskCall::onFile(DiskOp::setOwner, fd),
                   [&] { return doSetOwner(fd, owner, group); });
  }
  int setMode(int fd, unsigned mode) {
    return watched(DiskCall::onFile(DiskOp::setMode, fd), [&] { return doSetMode(fd, mode); });
  }
  // An exclusive lock on the open file that the system drops when the
  // process ends; EAGAIN when another process holds it.
  int lock(int fd) {
    return watched(DiskCall::onFile(DiskOp::lock, fd), [&] { return doLock(fd); });
  }
  // Replaces `to` when it exists, atomically.
  int rename(const std::string& from, const std::string& to) {
    return watched(DiskCall::onName(DiskOp::rename, from, to), [&] { return doRename(from, to); });
  }
  int remove(const std::string& path) {
    return watched(DiskCall::onName(DiskOp::remove, path), [&] { return doRemove(path); });
  }
  // A second name for an existing file (a hard link); `to` must not exist.
  int link(const std::string& from, const std::string& to) {
    return watched(DiskCall::onName(DiskOp::link, from, to), [&] { return doLink(from, to); });
  }
  int changeDirectory(const std::string& path) {
    return watched(DiskCall::onName(DiskOp::changeDirectory, path),
                   [&] { return doChangeDirectory(path); });
  }
  int currentDirectory(std::string& path) {
    return watched(DiskCall::onName(DiskOp::currentDirectory),
                   [&] { return doCurrentDirectory(path); });
  }
  int syncDirectory(const std::string& path) {
    return watched(DiskCall::onName(DiskOp::syncDirectory, path),
                   [&] { return doSyncDirectory(path); });
  }
  // The path with every symbolic link followed.
  int realPath(const std::string& path, std::string& real) {
    return watched(DiskCall::onName(DiskOp::realPath, path),
                   [&] { return doRealPath(path, real); });
  }
  // Bytes that an unprivileged writer may still put in the directory's file system.
  int freeSpace(const std::string& directory, std::uint64_t& bytes) {
    return watched(DiskCall::onName(DiskOp::freeSpace, directory),
                   [&] { return doFreeSpace(directory, bytes); });
  }
  // Whether a file could be opened for appending (or created), without changing it.
  int probeWritable(const std::string& path) {
    return watched(DiskCall::onName(DiskOp::probeWritable, path),
                   [&] { return doProbeWritable(path); });
  }
  int truncate(int fd, std::uint64_t size) {
    return watched(DiskCall::onFile(DiskOp::truncate, fd, size),
                   [&] { return doTruncate(fd, size); });
  }

  // One watcher at a time; nullptr takes it away.
  void watch(DiskWatcher* watcher) { watcher_ = watcher; }

 protected:
  virtual int doKind(const std::string& path, EntryKind& kind) = 0;
  virtual int doList(const std::string& directory, std::vector<std::string>& names) = 0;
  virtual int doOpen(const std::string& path, OpenMode mode, int& fd) = 0;
  virtual int doReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
                       std::size_t& got) = 0;
  virtual int doWrite(int fd, const char* data, std::size_t size) = 0;
  virtual int doSync(int fd) = 0;
  virtual int doClose(int fd) = 0;
  virtual int doStatus(int fd, FileStatus& status) = 0;
  virtual int doStatPath(const std::string& path, FileStatus& status) = 0;
  virtual int doSetOwner(int fd, unsigned owner, unsigned group) = 0;
  virtual int doSetMode(int fd, unsigned mode) = 0;
  virtual int doLock(int fd) = 0;
  virtual int doRename(const std::string& from, const std::string& to) = 0;
  virtual int doRemove(const std::string& path) = 0;
  virtual int doLink(const std::string& from, const std::string& to) = 0;
  virtual int doChangeDirectory(const std::string& path) = 0;
  virtual int doCurrentDirectory(std::string& path) = 0;
  virtual int doSyncDirectory(const std::string& path) = 0;
  virtual int doRealPath(const std::string& path, std::string& real) = 0;
  virtual int doFreeSpace(const std::string& directory, std::uint64_t& bytes) = 0;
  virtual int doProbeWritable(const std::string& path) = 0;
  virtual int doTruncate(int fd, std::uint64_t size) = 0;
  virtual void doStartSync(int) {}

 private:
  // A watcher's own calls on the disk go straight to it; a watcher that
  // throws (a test's crash) leaves the disk watched all the same.
  class Watching {
   public:
    explicit Watching(bool& flag) : flag_(flag) { flag_ = true; }
    ~Watching() { flag_ = false; }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

   private:
    bool& flag_;
  };
  int before(DiskCall& call) {
    Watching watching(watching_);
    return watcher_->before(call);
  }
  int after(const DiskCall& call, int result) {
    Watching watching(watching_);
    return watcher_->after(call, result);
  }
  template <class Call>
  int watched(DiskCall call, Call&& made) {
    if (watcher_ == nullptr || watching_) return made();
    int result = before(call);
    if (result == 0) result = made();
    return after(call, result);
  }

  DiskWatcher* watcher_ = nullptr;
  bool watching_ = false;
};

// The directory part of a system path: "." for a bare name.
std::string parentDirectory(const std::string& path);

// This system's own disk (platform/posix or platform/win32).
Disk& systemDisk();
// The disk a run is started on (run/ builds its FileSystem over it, and
// nothing below run/ asks): the system's, unless a test installed another.
Disk& currentDisk();
void installDisk(Disk* disk);  // nullptr puts the system's back

}  // namespace mg
