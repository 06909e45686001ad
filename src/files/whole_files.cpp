/*
 * Carries out single operations on named files: a name is resolved to a system path, the disk does
 * the work, and a nonzero error number becomes a StepFailure through fail. Calls that delete,
 * rename or link also tell the name cache once the disk has succeeded, since later lookups rely on
 * it. Writing goes through createFile and cutBackFile, which flush the file's bytes before they
 * return. The entry in the directory is flushed separately, by syncDirectoryOf, so callers choose
 * when to wait for it.
 */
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

void changeDirectory(const FileSystem& fs, std::string_view directory) {
  const char* what = "cannot change to the directory";
  std::string path = resolveExisting(fs, directory, what);
  EntryKind kind = EntryKind::missing;
  if (int error = fs.disk.kind(path, kind)) fail(what, directory, error);
  if (kind != EntryKind::directory) fail(what, directory, ENOTDIR);
  if (int error = fs.disk.changeDirectory(path)) fail(what, directory, error);
}

std::string currentDirectory(const FileSystem& fs) {
  std::string path;
  // Raised directly, as there is no file name to hand to fail.
  if (int error = fs.disk.currentDirectory(path)) {
    throw StepFailure{"cannot tell the current directory: " + describeError(error)};
  }
  return path;
}

void deleteFile(const FileSystem& fs, std::string_view fileName) {
  std::string path = resolveExisting(fs, fileName, "cannot delete");
  if (int error = fs.disk.remove(path)) fail("cannot delete", fileName, error);
  // Comes after the disk's success, so a failed delete leaves the cache still listing the file.
  fs.names.removed(fs.disk, path);
}

std::string resolvedPath(const FileSystem& fs, std::string_view fileName) {
  return resolveExisting(fs, fileName, "cannot find");
}

std::string pathForWriting(const FileSystem& fs, std::string_view fileName) {
  return resolveForWriting(fs, fileName, "cannot write to");
}

FileStatus statusOf(const FileSystem& fs, std::string_view fileName) {
  ResolvedName resolved = resolveName(fs, fileName, true);
  if (resolved.error != 0) fail("cannot look at", fileName, resolved.error);
  FileStatus status;
  // Nothing there is an answer, not a failure: the untouched status says `missing`. Other errors
  // in resolving the name have already raised.
  if (!resolved.exists) return status;
  if (int error = fs.disk.statPath(resolved.path, status)) {
    fail("cannot look at", fileName, error);
  }
  return status;
}

std::string readWholeFile(const FileSystem& fs, std::string_view fileName) {
  // The descriptor is a temporary that lives until readFrom is done, so the file is closed by the
  // time the caller has the bytes.
  return readFrom(openName(fs, fileName, OpenMode::read, "cannot open"), 0, fileName);
}

void replaceFile(const FileSystem& fs, std::string_view fileName, std::string_view tempName,
                 std::string_view bytes) {
  // createFile refuses an existing name, so what an interrupted run left behind has to go first.
  removeIfPresent(fs, tempName);
  createFile(fs, tempName, bytes);
  syncDirectoryOf(fs, pathForWriting(fs, tempName));
  // The rename comes last, so a failure in any step before it leaves the old `fileName` untouched.
  // The rename itself is not flushed here; moveOver is the call that does that.
  renameOver(fs, tempName, fileName);
}

std::string readFileFrom(const FileSystem& fs, std::string_view fileName, std::uint64_t offset) {
  return readFrom(openName(fs, fileName, OpenMode::read, "cannot open"), offset, fileName);
}

bool createFile(const FileSystem& fs, std::string_view fileName, std::string_view bytes,
                const FileStatus* like) {
  // Wraps the text as a single piece, so both overloads share one path for permissions, writing
  // and flushing.
  const auto whole = [&](const auto& write) { write(bytes); };
  return createFile(fs, fileName, whole, like);
}

bool createFile(const FileSystem& fs, std::string_view fileName, const BytePieces& pieces,
                const FileStatus* like) {
  Descriptor file = openName(fs, fileName, OpenMode::createNew, "cannot create");
  Disk& disk = file.disk();
  bool ownerKept = true;
  if (like != nullptr) {
    // The owner is set before the mode because a change of owner can clear the set-user-ID and
    // set-group-ID bits. Both come before the first byte, so the contents are not written under
    // other permissions than those of `like`. A refused owner is only reported in the result,
    // while a refused mode raises.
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
  // Closed by hand although the descriptor closes itself: an error on close can only be reported
  // from here.
  if (int error = file.close()) fail("cannot close", fileName, error);
  return ownerKept;
}

void appendToFile(const FileSystem& fs, std::string_view fileName, std::string_view bytes) {
  // UINT64_MAX stands for "do not cut", so the file keeps its length and the bytes go after it.
  cutBackFile(fs, fileName, UINT64_MAX, bytes);
}

void cutBackFile(const FileSystem& fs, std::string_view fileName, std::uint64_t size,
                 std::string_view bytes) {
  Descriptor file = openName(fs, fileName, OpenMode::append, "cannot open for appending");
  Disk& disk = file.disk();
  // The cut comes before the write: a file of 130 bytes cut to 100 and given 20 ends at 120.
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

void moveOver(const FileSystem& fs, std::string_view from, std::string_view to) {
  renameOver(fs, from, to);
  // A failure here comes after the rename, which stands. A caller that must tell the two apart
  // calls renameOver and flushes by itself.
  syncDirectoryOf(fs, resolveForWriting(fs, to, "cannot rename to"));
}

void renameOver(const FileSystem& fs, std::string_view from, std::string_view to) {
  // The source has to exist, while the target may be free or taken; a file standing there is
  // replaced.
  std::string fromPath = resolveExisting(fs, from, "cannot rename");
  std::string toPath = resolveForWriting(fs, to, "cannot rename to");
  // A rename that reports a failure may have happened: the names are
  // listed afresh when they are next needed.
  if (int error = fs.disk.rename(fromPath, toPath)) {
    // Must come before fail, which raises and does not return.
    fs.names.forget();
    fail("cannot rename", from, error);
  }
  // Removed first, then added, so that a path renamed onto itself ends up listed.
  fs.names.removed(fs.disk, fromPath);
  fs.names.added(fs.disk, toPath);
}

void linkFile(const FileSystem& fs, std::string_view existing, std::string_view newName) {
  std::string fromPath = resolveExisting(fs, existing, "cannot link");
  std::string toPath = resolveForWriting(fs, newName, "cannot link to");
  if (int error = fs.disk.link(fromPath, toPath)) fail("cannot link", newName, error);
  fs.names.added(fs.disk, toPath);
}

LinkResult linkIfFree(const FileSystem& fs, std::string_view existing, std::string_view newName) {
  std::string fromPath = resolveExisting(fs, existing, "cannot link");
  std::string toPath = resolveForWriting(fs, newName, "cannot link to");
  const int error = fs.disk.link(fromPath, toPath);
  // Told apart from the other errors because a copy to that name would meet the same obstacle. The
  // rest, such as EXDEV or EACCES, come back as noLinks.
  if (error == EEXIST) return LinkResult::nameTaken;
  // Another file system, one without second names for a file, or a system
  // that says so in a way of its own: a copy is the way left, and it says
  // what fails when something else is wrong.
  if (error != 0) return LinkResult::noLinks;
  fs.names.added(fs.disk, toPath);
  return LinkResult::made;
}

void removeIfPresent(const FileSystem& fs, std::string_view fileName) {
  FileStatus status = statusOf(fs, fileName);
  // A dangling link counts as `missing`, since nothing stands behind it, yet it occupies the name
  // and would make createFile fail.
  if (status.kind != EntryKind::missing || status.symbolicLink) deleteFile(fs, fileName);
}

std::vector<std::string> namesIn(const FileSystem& fs, std::string_view directory) {
  std::string path = resolveExisting(fs, directory, "cannot list the directory");
  std::vector<std::string> names;
  if (int error = fs.disk.list(path, names)) fail("cannot list the directory", directory, error);
  return names;
}

std::uint64_t freeBytes(const FileSystem& fs, std::string_view directory) {
  std::uint64_t bytes = 0;
  if (int error = fs.disk.freeSpace(std::string(directory), bytes)) {
    fail("cannot tell the free space of", directory, error);
  }
  return bytes;
}

std::string realPathOf(const FileSystem& fs, std::string_view fileName) {
  std::string path = resolveExisting(fs, fileName, "cannot find");
  std::string real;
  if (int error = fs.disk.realPath(path, real)) fail("cannot follow", fileName, error);
  return real;
}

void syncDirectoryOf(const FileSystem& fs, std::string_view path) {
  // Expects a system path such as pathForWriting gives: the parent is cut from the text, with no
  // lookup of names. The path itself is not flushed, only the directory holding it.
  std::string directory = parentDirectory(std::string(path));
  if (int error = fs.disk.syncDirectory(directory)) {
    fail("cannot flush to disk the directory", directory, error);
  }
}

void syncDirectoriesOf(const FileSystem& fs, std::string_view first, std::string_view second) {
  syncDirectoryOf(fs, first);
  FileStatus one, other;
  // Compares the directories themselves and not their spelling, so two paths to one directory cost
  // one flush. If either status cannot be had they count as different: at worst a flush is
  // repeated, but none is left out.
  const bool same = fs.disk.statPath(parentDirectory(std::string(first)), one) == 0 &&
                    fs.disk.statPath(parentDirectory(std::string(second)), other) == 0 &&
                    one.kind == EntryKind::directory && sameFile(one, other);
  if (!same) syncDirectoryOf(fs, second);
}

void checkWritable(const FileSystem& fs, std::string_view fileName) {
  std::string path = resolveForWriting(fs, fileName, "cannot write to");
  if (int error = fs.disk.probeWritable(path)) fail("cannot write to", fileName, error);
}

void checkDirectoryWritable(const FileSystem& fs, std::string_view directory) {
  std::string path = resolveExisting(fs, directory, "cannot write in the directory");
  std::string whole = path;
  // The result is not checked because `whole` serves only the message below, and it starts out as
  // the resolved path.
  fs.disk.realPath(path, whole);
  // The probe opens an existing file without creating one, and for a
  // missing name asks whether the directory takes new entries.
  if (int error = fs.disk.probeWritable(path + "/MGATE-PR.TMP")) {
    fail("cannot write in the directory", whole, error);
  }
}

}  // namespace mg
