// An archive's kind by its first bytes, and for the kinds whose marks are
// weak (ARC's is one byte) by its name too: for a reader that is not told
// the kind, and for the kinds no reader of a build reads.
#pragma once

#include <string>
#include <string_view>

namespace mg {

// "ZIP", "RAR", "7-Zip", "CAB", "LHA", "TAR", "ARJ", "ZOO", "ARC", or "".
std::string archiveKindOf(std::string_view head, std::string_view name);

// The description files uploaders put in their archives (FILE_ID.DIZ, or
// DESC.SDI on some hosts), in any case, at the archive's top.
bool isDescriptionFile(std::string_view name);

// The kinds that libarchive does not read.
inline bool isOldKind(std::string_view kind) {
  return kind == "ARJ" || kind == "ZOO" || kind == "ARC";
}

}  // namespace mg
