// How the names the host system uses find files here: without regard to
// letter case on any file system, with "\" and "/" both separating the
// parts of a path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace mg {

struct ResolvedName {
  int error = 0;     // 0, an errno value, or ambiguousName
  std::string path;  // the path to give the system
  bool exists = false;
};

// Each part of the name resolves to an exact-case match when there is one,
// else to the one entry that matches without regard to case. With
// `mayBeNew`, a last part that matches nothing keeps the name as given.
// A drive letter ("C:") names no directory here.
ResolvedName resolveName(std::string_view name, bool mayBeNew);

std::string describeError(int error);

// The non-empty runs of `text` between any of the `separators`.
std::vector<std::string> splitOn(std::string_view text, std::string_view separators);

}  // namespace mg
