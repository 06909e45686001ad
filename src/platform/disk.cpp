#include "platform/disk.h"

namespace mg {
namespace {

Disk* installed = nullptr;

}  // namespace

Disk& currentDisk() { return installed != nullptr ? *installed : systemDisk(); }
void installDisk(Disk* disk) { installed = disk; }

std::string parentDirectory(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  if (slash == 0) return path.substr(0, 1);
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);  // "C:\"
  return path.substr(0, slash);
}

}  // namespace mg
