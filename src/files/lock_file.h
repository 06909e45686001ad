// The run lock: one run at a time in a listing directory.
#pragma once

#include <optional>
#include <string_view>

#include "files/descriptor.h"
#include "platform/names.h"

namespace mg {

// Holds the lock while it lives; the system drops it when the process
// ends, however it ends.
struct RunLock {
  files::Descriptor file;
};

// Takes the exclusive lock on the named lock file (created when missing);
// nothing when another process holds it.
std::optional<RunLock> takeLock(const FileSystem& fs, std::string_view fileName);

}  // namespace mg
