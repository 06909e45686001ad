// A file held open for the whole run. Another program may append to it
// meanwhile; what it appended can be read through the same open file, even
// once the name is given to a new file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/descriptor.h"
#include "platform/disk.h"
#include "platform/names.h"

namespace mg {

// Closed when it goes out of scope; the default one is not open.
struct HeldFile {
  files::Descriptor file;
  std::string name;
};

HeldFile holdForReading(const FileSystem& fs, std::string_view fileName);
FileStatus heldStatus(const HeldFile& file);
// The bytes from `offset` to the file's end as it stands now.
std::string readHeld(const HeldFile& file, std::uint64_t offset);
// Hands the bytes from `from` to `to` on to `write`, a chunk at a time;
// fails when the file ends before `to`.
void copyHeld(const HeldFile& file, std::uint64_t from, std::uint64_t to,
              const std::function<void(std::string_view)>& write);
enum class Hash {
  digest,  // for what the journal keeps
  quick,   // for checks within a run
};
// The hash of the first `size` bytes, as they stand now.
std::string hashHeld(const HeldFile& file, std::uint64_t size, Hash kind);

}  // namespace mg
