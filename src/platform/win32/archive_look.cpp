// The Windows build has no archive reader: the cross build has no
// libarchive (Debian ships none for mingw), so it says so.
#include "platform/archive_look.h"

namespace mg {

bool canReadArchives(std::string& why) {
  why = "this build of marrowgate has no archive reader";
  return false;
}

ArchiveLook lookInsideArchive(const std::string&) {
  ArchiveLook look;
  canReadArchives(look.problem);
  return look;
}

}  // namespace mg
