// The file system as a test's calls into the file layer see it: the disk
// installed now, a name cache of its own (so that nothing an earlier test
// looked up is taken for now), and a drive map when the test gives one.
#pragma once

#include <utility>

#include "platform/disk.h"
#include "platform/names.h"

namespace mg::test {

class Here {
 public:
  explicit Here(DriveMap drives = {}) : drives_(upperCasedDrives(std::move(drives))) {}
  Here(const Here&) = delete;
  Here& operator=(const Here&) = delete;
  operator const FileSystem&() const { return files_; }
  const FileSystem& files() const { return files_; }
  NameCache& names() { return names_; }

 private:
  NameCache names_;
  const DriveMap drives_;
  const FileSystem files_{currentDisk(), names_, drives_};
};

}  // namespace mg::test
