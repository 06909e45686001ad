/*
 * Tries the lock once: a lock held elsewhere gives nothing, while other errors raise a StepFailure
 * with the file's name.
 */
#include "files/lock_file.h"

#include <cerrno>

namespace mg {

std::optional<RunLock> takeLock(std::string_view fileName) {
  RunLock lock{files::openName(fileName, OpenMode::lock, "cannot lock")};
  int error = lock.file.disk().lock(lock.file.fd());
  if (error == EAGAIN || error == EWOULDBLOCK) return std::nullopt;
  if (error != 0) files::fail("cannot lock", fileName, error);
  return lock;
}

}  // namespace mg
