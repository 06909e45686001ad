// Changing bytes in the middle of a file that another program may append to
// at any moment (a directory file the host writes to): the file is rebuilt
// beside itself and renamed into place, and nothing the other program
// appends, before the rebuild or in the moments around the rename, is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace mg {

struct Splice {
  std::uint64_t from = 0;  // the first byte replaced
  std::uint64_t size = 0;  // how many bytes go
  std::string insert;      // what stands in their place
  // What stands there instead when nothing follows the bytes that go.
  std::string insertAtEnd;
  // Where the bytes that `mismatch` looks at begin (at most `from`): the
  // file before them is copied, never held, so that a file of any size is
  // rebuilt in memory for its last part alone.
  std::uint64_t checkFrom = UINT64_MAX;
};

// Rebuilds the named file (through a symbolic link: beside its target,
// which stays a link) as its bytes before `from`, the insert, and every
// byte after the replaced ones, and flushes it and its directory. What the
// other program appends meanwhile reaches the old file, which stays open:
// once the new one has its name, those bytes follow at its end.
// Fails, changing nothing, when `mismatch` (given the file's bytes from
// `checkFrom` on, as read) says why the bytes no longer fit.
void spliceFile(const FileSystem& fs, const std::string& name, const Splice& splice,
                const std::function<std::string(std::string_view)>& mismatch = {});

// Deletes a file that the run created, unless another program wrote to it
// meanwhile: then what that program wrote stays in it.
void removeCreatedFile(const FileSystem& fs, const std::string& name, std::uint64_t runBytes);

}  // namespace mg
