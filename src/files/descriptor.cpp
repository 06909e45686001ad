#include "files/descriptor.h"

#include "platform/names.h"
#include "platform/step_failure.h"

namespace mg::files {

void fail(const std::string& what, std::string_view name, int error) {
  throw StepFailure{what + " \"" + std::string(name) + "\": " + describeError(error)};
}

std::string resolveExisting(const FileSystem& fs, std::string_view name, const char* what) {
  ResolvedName resolved = resolveName(fs, name, false);
  if (resolved.error != 0) fail(what, name, resolved.error);
  return resolved.path;
}

std::string resolveForWriting(const FileSystem& fs, std::string_view name, const char* what) {
  ResolvedName resolved = resolveName(fs, name, true);
  if (resolved.error != 0) fail(what, name, resolved.error);
  return resolved.path;
}

Descriptor openName(const FileSystem& fs, std::string_view name, OpenMode mode, const char* what) {
  ResolvedName resolved = resolveName(fs, name, mode != OpenMode::read);
  if (resolved.error != 0) fail(what, name, resolved.error);
  Disk& disk = fs.disk;
  int fd = -1;
  if (int error = disk.open(resolved.path, mode, fd)) fail(what, name, error);
  if (mode != OpenMode::read && !resolved.exists) fs.names.added(fs.disk, resolved.path);
  return Descriptor(disk, fd);
}

std::string readFrom(const Descriptor& file, std::uint64_t offset, std::string_view name) {
  std::string bytes;
  // Room for what the file holds now, so that a large file is not grown by
  // doubling, which holds it twice at the moment it moves. A file that
  // grows meanwhile is read to its end all the same.
  FileStatus status;
  if (file.disk().status(file.fd(), status) == 0 && status.size > offset &&
      status.size - offset < bytes.max_size()) {
    bytes.reserve(static_cast<std::size_t>(status.size - offset));
  }
  std::string chunk(chunkSize, '\0');
  for (;;) {
    std::size_t got = 0;
    if (int error = file.disk().readAt(file.fd(), offset, chunk.data(), chunk.size(), got)) {
      fail("cannot read", name, error);
    }
    if (got == 0) return bytes;
    bytes.append(chunk, 0, got);
    offset += got;
  }
}

}  // namespace mg::files
