#include "output/file_splice.h"

#include <algorithm>

#include "files/files.h"
#include "output/journal.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

std::string besideTarget(const std::string& target) {
  return parentDirectory(target) + "/" + rebuildTempName;
}

// What another program appended to the old file after the last look, up to
// the moment the new one took its name: it goes to the end of the new one.
void carryLateBytes(const FileSystem& fs, const HeldFile& old, std::uint64_t seen,
                    const std::string& target) {
  std::string late = readHeld(old, seen);
  if (!late.empty()) appendToFile(fs, target, late);
}

}  // namespace

void spliceFile(const FileSystem& fs, const std::string& name, const Splice& splice,
                const std::function<std::string(std::string_view)>& mismatch) {
  const FileStatus named = statusOf(fs, name);
  const std::string target = named.symbolicLink ? realPathOf(fs, name) : resolvedPath(fs, name);
  const std::string temp = besideTarget(target);
  const HeldFile old = holdForReading(fs, target);
  const FileStatus status = heldStatus(old);
  const std::uint64_t checkFrom = std::min(splice.checkFrom, splice.from);
  const std::string tail = status.size >= checkFrom ? readHeld(old, checkFrom) : std::string();
  const std::uint64_t seen = checkFrom + tail.size();
  if (status.size < checkFrom || seen < splice.from + splice.size) {
    throw StepFailure{"\"" + name + "\" is shorter than it was a moment ago; it is left as it is"};
  }
  if (mismatch) {
    std::string why = mismatch(tail);
    if (!why.empty()) throw StepFailure{"\"" + name + "\" " + why + "; it is left as it is"};
  }
  const auto kept = static_cast<std::size_t>(splice.from - checkFrom);
  const auto after = static_cast<std::size_t>(splice.from + splice.size - checkFrom);
  removeIfPresent(fs, temp);
  createFile(
      fs, temp,
      [&](const auto& write) {
        // Gathered into writes of a megabyte: a file of a few lines is one
        // write, as any other file the run makes.
        std::string gathered;
        auto piece = [&](std::string_view bytes) {
          gathered.append(bytes);
          if (gathered.size() < 1024 * 1024) return;
          write(gathered);
          gathered.clear();
        };
        copyHeld(old, 0, checkFrom, piece);
        piece(std::string_view(tail).substr(0, kept));
        piece(after == tail.size() ? splice.insertAtEnd : splice.insert);
        piece(std::string_view(tail).substr(after));
        if (!gathered.empty()) write(gathered);
      },
      &status);
  // The name the rename takes must be this file's on disk first: a stale
  // temporary file removed just now, and its name made again, could
  // otherwise come back after a power cut in the new one's place, and the
  // rename would put the stale file over the host's.
  syncDirectoryOf(fs, temp);
  renameOver(fs, temp, target);
  syncDirectoryOf(fs, target);
  // Whatever the other program appended since the read went to the old
  // file, which is still open here: it follows in the new one.
  carryLateBytes(fs, old, seen, target);
}

void removeCreatedFile(const FileSystem& fs, const std::string& name, std::uint64_t runBytes) {
  const FileStatus named = statusOf(fs, name);
  if (named.symbolicLink) {
    throw StepFailure{"\"" + name + "\" is a symbolic link, which the run did not create; it is " +
                      "left as it is"};
  }
  if (named.size > runBytes) {
    spliceFile(fs, name, Splice{0, runBytes, {}, {}});
    return;
  }
  const std::string path = resolvedPath(fs, name);
  const HeldFile old = holdForReading(fs, path);
  const std::uint64_t seen = heldStatus(old).size;
  deleteFile(fs, name);
  syncDirectoryOf(fs, path);
  // Written in the moment between the look and the delete: kept, in a file
  // of the same name.
  std::string late = readHeld(old, seen);
  if (!late.empty()) {
    createFile(fs, name, late);
    syncDirectoryOf(fs, path);
  }
}

}  // namespace mg
