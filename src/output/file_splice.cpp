#include "output/file_splice.h"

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
void carryLateBytes(const HeldFile& old, std::uint64_t seen, const std::string& target) {
  std::string late = readHeld(old, seen);
  if (!late.empty()) appendToFile(target, late);
}

}  // namespace

void spliceFile(const std::string& name, const Splice& splice,
                const std::function<std::string(std::string_view)>& mismatch) {
  const FileStatus named = statusOf(name);
  const std::string target = named.symbolicLink ? realPathOf(name) : resolvedPath(name);
  const std::string temp = besideTarget(target);
  const HeldFile old = holdForReading(target);
  const FileStatus status = heldStatus(old);
  const std::string bytes = readHeld(old, 0);
  if (bytes.size() < splice.from + splice.size) {
    throw StepFailure{"\"" + name + "\" is shorter than it was a moment ago; it is left as it is"};
  }
  if (mismatch) {
    std::string why = mismatch(bytes);
    if (!why.empty()) throw StepFailure{"\"" + name + "\" " + why + "; it is left as it is"};
  }
  const auto from = static_cast<std::size_t>(splice.from);
  const auto after = static_cast<std::size_t>(splice.from + splice.size);
  std::string rebuilt = bytes.substr(0, from);
  rebuilt += after == bytes.size() ? splice.insertAtEnd : splice.insert;
  rebuilt.append(bytes, after);
  removeIfPresent(temp);
  createFile(temp, rebuilt, &status);
  renameOver(temp, target);
  syncDirectoryOf(target);
  // Whatever the other program appended since the read went to the old
  // file, which is still open here: it follows in the new one.
  carryLateBytes(old, bytes.size(), target);
}

void removeCreatedFile(const std::string& name, std::uint64_t runBytes) {
  const FileStatus named = statusOf(name);
  if (named.symbolicLink) {
    throw StepFailure{"\"" + name + "\" is a symbolic link, which the run did not create; it is " +
                      "left as it is"};
  }
  if (named.size > runBytes) {
    spliceFile(name, Splice{0, runBytes, {}, {}});
    return;
  }
  const std::string path = resolvedPath(name);
  const HeldFile old = holdForReading(path);
  const std::uint64_t seen = heldStatus(old).size;
  deleteFile(name);
  syncDirectoryOf(path);
  // Written in the moment between the look and the delete: kept, in a file
  // of the same name.
  std::string late = readHeld(old, seen);
  if (!late.empty()) {
    createFile(name, late);
    syncDirectoryOf(path);
  }
}

}  // namespace mg
