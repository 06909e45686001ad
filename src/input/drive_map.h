// The drive map of a host kept for a PC emulator: MGATE.DRV beside
// srconfig, one drive a line ("C: /srv/dos/c", "#" comments), and the
// --drive=C:=DIR options, which come after it and win.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/names.h"

namespace mg {

constexpr const char* driveMapName = "MGATE.DRV";
// A few lines by hand: anything larger is not a drive map.
constexpr std::uint64_t largestDriveMap = 64 * 1024;

struct DriveMapRead {
  std::map<char, std::string> drives;  // upper-case letter -> directory
  std::string error;                   // the file or option, the line, what is wrong
};

DriveMapRead parseDriveMap(const FileSystem& fs, const std::string& text,
                           const std::string& fileName);
// "C:=DIR" of a --drive option into `read`.
void addDriveOption(const FileSystem& fs, const std::string& option, DriveMapRead& read);

// MGATE.DRV in the current directory when there is one, then the options.
DriveMapRead readDriveMap(const FileSystem& fs, const std::vector<std::string>& options);

// The drive letter of a DOS path that the map does not name ('\0' when the
// path has none, or the map names it).
char unmappedDrive(const std::string& path, const std::map<char, std::string>& drives);

}  // namespace mg
