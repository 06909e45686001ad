// Archives for the tests, made with libarchive's own writer.
#pragma once

#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace mg::test {

struct Member {
  std::string name;
  std::string bytes;
};

// An archive of `format` ("zip", "ustar", "7zip") with the members, as the
// file `file` of the scratch dir; returns its path. Every member dated
// 1993-01-01 00:00 UTC.
std::string makeArchive(const ScratchDir& dir, const std::string& file, const std::string& format,
                        const std::vector<Member>& members);

}  // namespace mg::test
