// Archives for the tests, made with libarchive's own writer, and ARJ
// archives with the arj program.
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

// The same as an ARJ archive, made with Debian's arj (compressed, method
// 1); "" with `missing` saying how to install it when it is not there.
std::string makeArjArchive(const ScratchDir& dir, const std::string& file,
                           const std::vector<Member>& members, std::string& missing);

}  // namespace mg::test
