/*
 * Checks the held file against what its name stands for now, then its size, its digest and the
 * earlier appends, and returns the added bytes only when all agree.
 */
#include "output/host_appends.h"

#include "files/files.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

[[noreturn]] void changed(const UploadSource& source, const char* how) {
  throw StepFailure{"\"" + source.path + "\" was " + how +
                    " by another program during the run; it is left as it is"};
}

}  // namespace

std::string hostAppends(const FileSystem& fs, const UploadSource& source,
                        std::string_view seenBefore) {
  FileStatus held = heldStatus(source.file);
  FileStatus named = statusOf(fs, source.path);
  if (named.kind == EntryKind::missing || !sameFile(held, named)) {
    changed(source, "replaced by another file");
  }
  // An equal size passes: nothing was appended, and the result is empty.
  if (held.size < source.size) changed(source, "cut short");
  if (hashHeld(source.file, source.size, Hash::quick) != source.quickHash) {
    changed(source, "rewritten");
  }
  std::string appended = readHeld(source.file, source.size);
  // Fewer bytes than before fail too: "ab" against a `seenBefore` of "abc" compares unequal, while
  // an empty one matches anything.
  if (appended.compare(0, seenBefore.size(), seenBefore) != 0) changed(source, "rewritten");
  return appended;
}

}  // namespace mg
