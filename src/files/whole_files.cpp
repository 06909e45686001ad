#include "files/whole_files.h"

#include <cerrno>

#include "files/descriptor.h"
#include "platform/names.h"
#include "platform/step_failure.h"

namespace mg {

using files::Descriptor;
using files::fail;
using files::openName;
using files::readFrom;
using files::resolveExisting;
using files::resolveForWriting;

void changeDirectory(std::string_view directory) {
  const char* what = "cannot change to the directory";
  std::string path = resolveExisting(directory, what);
  EntryKind kind = EntryKind::missing;
  if (int error = currentDisk().kind(path, kind)) fail(what, directory, error);
  if (kind != EntryKind::directory) fail(what, directory, ENOTDIR);
  if (int error = currentDisk().changeDirectory(path)) fail(what, directory, error);
}

std::string currentDirectory() {
  std::string path;
  if (int error = currentDisk().currentDirectory(path)) {
    throw StepFailure{"cannot tell the current directory: " + describeError(error)};
  }
  return path;
}

void deleteFile(std::string_view fileName) {
  std::string path = resolveExisting(fileName, "cannot delete");
  if (int error = currentDisk().remove(path)) fail("cannot delete", fileName, error);
  nameRemoved(path);
}

std::string resolvedPath(std::string_view fileName) {
  return resolveExisting(fileName, "cannot find");
}

std::string pathForWriting(std::string_view fileName) {
  return resolveForWriting(fileName, "cannot write to");
}

FileStatus statusOf(std::string_view fileName) {
  ResolvedName resolved = resolveName(fileName, true);
  if (resolved.error != 0) fail("cannot look at", fileName, resolved.error);
  FileStatus status;
  if (!resolved.exists) return status;
  if (int error = currentDisk().statPath(resolved.path, status)) {
    fail("cannot look at", fileName, error);
  }
  return status;
}

std::string readWholeFile(std::string_view fileName) {
  return readFrom(openName(fileName, OpenMode::read, "cannot open"), 0, fileName);
}

void replaceFile(std::string_view fileName, std::string_view tempName, std::string_view bytes) {
  removeIfPresent(tempName);
  createFile(tempName, bytes);
  syncDirectoryOf(pathForWriting(tempName));
  renameOver(tempName, fileName);
}

std::string readFileFrom(std::string_view fileName, std::uint64_t offset) {
  return readFrom(openName(fileName, OpenMode::read, "cannot open"), offset, fileName);
}

bool createFile(std::string_view fileName, std::string_view bytes, const FileStatus* like) {
  const auto whole = [&](const auto& write) { write(bytes); };
  return createFile(fileName, whole, like);
}

bool createFile(std::string_view fileName, const BytePieces& pieces, const FileStatus* like) {
  Descriptor file = openName(fileName, OpenMode::createNew, "cannot create");
  Disk& disk = file.disk();
  bool ownerKept = true;
  if (like != nullptr) {
    if (disk.setOwner(file.fd(), like->owner, like->group) != 0) ownerKept = false;
    if (int error = disk.setMode(file.fd(), like->mode)) {
      fail("cannot set the permissions of", fileName, error);
    }
  }
  pieces([&](std::string_view bytes) {
    if (int error = disk.write(file.fd(), bytes.data(), bytes.size())) {
      fail("cannot write to", fileName, error);
    }
  });
  if (int error = disk.sync(file.fd())) fail("cannot flush to disk", fileName, error);
  if (int error = file.close()) fail("cannot close", fileName, error);
  return ownerKept;
}

void appendToFile(std::string_view fileName, std::string_view bytes) {
  cutBackFile(fileName, UINT64_MAX, bytes);
}

void cutBackFile(std::string_view fileName, std::uint64_t size, std::string_view bytes) {
  Descriptor file = openName(fileName, OpenMode::append, "cannot open for appending");
  Disk& disk = file.disk();
  if (size != UINT64_MAX) {
    if (int error = disk.truncate(file.fd(), size)) fail("cannot cut back", fileName, error);
  }
  if (!bytes.empty()) {
    if (int error = disk.write(file.fd(), bytes.data(), bytes.size())) {
      fail("cannot write to", fileName, error);
    }
  }
  if (int error = disk.sync(file.fd())) fail("cannot flush to disk", fileName, error);
  if (int error = file.close()) fail("cannot close", fileName, error);
}

void moveOver(std::string_view from, std::string_view to) {
  renameOver(from, to);
  syncDirectoryOf(resolveForWriting(to, "cannot rename to"));
}

void renameOver(std::string_view from, std::string_view to) {
  std::string fromPath = resolveExisting(from, "cannot rename");
  std::string toPath = resolveForWriting(to, "cannot rename to");
  // A rename that reports a failure may have happened: the names are
  // listed afresh when they are next needed.
  if (int error = currentDisk().rename(fromPath, toPath)) {
    forgetListings();
    fail("cannot rename", from, error);
  }
  nameRemoved(fromPath);
  nameAdded(toPath);
}

void linkFile(std::string_view existing, std::string_view newName) {
  std::string fromPath = resolveExisting(existing, "cannot link");
  std::string toPath = resolveForWriting(newName, "cannot link to");
  if (int error = currentDisk().link(fromPath, toPath)) fail("cannot link", newName, error);
  nameAdded(toPath);
}

LinkResult linkIfFree(std::string_view existing, std::string_view newName) {
  std::string fromPath = resolveExisting(existing, "cannot link");
  std::string toPath = resolveForWriting(newName, "cannot link to");
  const int error = currentDisk().link(fromPath, toPath);
  if (error == EEXIST) return LinkResult::nameTaken;
  // Another file system, one without second names for a file, or a system
  // that says so in a way of its own: a copy is the way left, and it says
  // what fails when something else is wrong.
  if (error != 0) return LinkResult::noLinks;
  nameAdded(toPath);
  return LinkResult::made;
}

void removeIfPresent(std::string_view fileName) {
  FileStatus status = statusOf(fileName);
  if (status.kind != EntryKind::missing || status.symbolicLink) deleteFile(fileName);
}

std::vector<std::string> namesIn(std::string_view directory) {
  std::string path = resolveExisting(directory, "cannot list the directory");
  std::vector<std::string> names;
  if (int error = currentDisk().list(path, names))
    fail("cannot list the directory", directory, error);
  return names;
}

std::uint64_t freeBytes(std::string_view directory) {
  std::uint64_t bytes = 0;
  if (int error = currentDisk().freeSpace(std::string(directory), bytes)) {
    fail("cannot tell the free space of", directory, error);
  }
  return bytes;
}

std::string realPathOf(std::string_view fileName) {
  std::string path = resolveExisting(fileName, "cannot find");
  std::string real;
  if (int error = currentDisk().realPath(path, real)) fail("cannot follow", fileName, error);
  return real;
}

void syncDirectoryOf(std::string_view path) {
  std::string directory = parentDirectory(std::string(path));
  if (int error = currentDisk().syncDirectory(directory)) {
    fail("cannot flush to disk the directory", directory, error);
  }
}

void syncDirectoriesOf(std::string_view first, std::string_view second) {
  syncDirectoryOf(first);
  FileStatus one, other;
  const bool same = currentDisk().statPath(parentDirectory(std::string(first)), one) == 0 &&
                    currentDisk().statPath(parentDirectory(std::string(second)), other) == 0 &&
                    one.kind == EntryKind::directory && sameFile(one, other);
  if (!same) syncDirectoryOf(second);
}

void checkWritable(std::string_view fileName) {
  std::string path = resolveForWriting(fileName, "cannot write to");
  if (int error = currentDisk().probeWritable(path)) fail("cannot write to", fileName, error);
}

void checkDirectoryWritable(std::string_view directory) {
  std::string path = resolveExisting(directory, "cannot write in the directory");
  std::string whole = path;
  currentDisk().realPath(path, whole);
  // The probe opens an existing file without creating one, and for a
  // missing name asks whether the directory takes new entries.
  if (int error = currentDisk().probeWritable(path + "/MGATE-PR.TMP")) {
    fail("cannot write in the directory", whole, error);
  }
}

}  // namespace mg
