#include "files/lock_file.h"

#include <cerrno>

#include "files/whole_files.h"

namespace mg {

std::optional<RunLock> takeLock(const FileSystem& fs, std::string_view fileName) {
  // A run that removes a lock file it made (a dry run) does so while it
  // holds the lock: one that opened the old file just before may take the
  // lock of a file no longer named, so the file locked must still be the
  // one of that name, or it is opened again.
  for (int tries = 0;; ++tries) {
    RunLock lock{files::openName(fs, fileName, OpenMode::lock, "cannot lock")};
    int error = lock.file.disk().lock(lock.file.fd());
    if (error == EAGAIN || error == EWOULDBLOCK) return std::nullopt;
    if (error != 0) files::fail("cannot lock", fileName, error);
    FileStatus held;
    if (int failed = lock.file.disk().status(lock.file.fd(), held)) {
      files::fail("cannot lock", fileName, failed);
    }
    const FileStatus named = statusOf(fs, fileName);
    if (tries >= 8 || (named.kind == EntryKind::file && sameFile(held, named))) return lock;
  }
}

}  // namespace mg
