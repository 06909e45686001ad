/*
 * Builds a map from upper-case drive letters to directories, first from the map file and then from
 * the options, both going through take, which checks one pair and stores it. Bad pairs and
 * StepFailures become text in the error field, where the first one found stays. Look at that field
 * before using the drives, since entries may be stored beside an error.
 */
#include "input/drive_map.h"

#include "files/files.h"
#include "format/dos_lines.h"
#include "format/own_files.h"
#include "platform/names.h"
#include "platform/shown_text.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:" and a directory; "" when taken.
std::string take(const FileSystem& fs, const std::string& drive, const std::string& directory,
                 DriveMapRead& read) {
  if (drive.size() != 2 || !isLetter(drive[0]) || drive[1] != ':') {
    return "\"" + shownBytes(drive) + "\" is not a drive letter and a colon";
  }
  if (directory.empty()) return "no directory for drive " + drive;
  std::string whole = directory;
  try {
    whole = realPathOf(fs, directory);
    if (statusOf(fs, whole).kind != EntryKind::directory) {
      return "for " + drive + " \"" + shownBytes(directory) + "\" is not a directory";
    }
  } catch (const StepFailure& failure) {
    return "for " + drive + " " + failure.what;
  }
  // Reached only once the checks have passed, so a refused pair leaves the map as it was. A later
  // pair for the same letter replaces the directory, which lets an option override the file.
  read.drives[upperCase(drive[0])] = whole;
  return {};
}

}  // namespace

DriveMapRead parseDriveMap(const FileSystem& fs, const std::string& text,
                           const std::string& fileName) {
  DriveMapRead read;
  const std::string_view lines = ownFileText(text);
  if (int nul = lineWithNul(lines)) {
    read.error = fileName + ", line " + std::to_string(nul) + ": a NUL byte; this is no text file";
    return read;
  }
  std::map<char, int> named;  // each drive's line
  int number = 0;
  forEachDosLine(lines, [&](std::string_view line) {
    ++number;
    // The callback cannot end the walk, so lines after the first error are passed over here.
    if (!read.error.empty()) return;
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] == '#') return;
    std::size_t end = line.find_first_of(" \t", at);
    const std::string drive(line.substr(at, end == std::string_view::npos ? end : end - at));
    std::string directory;
    if (end != std::string_view::npos) {
      std::size_t from = line.find_first_not_of(" \t", end);
      if (from != std::string_view::npos) directory = std::string(line.substr(from));
      // Only blanks at the end go: "C: /srv/my dos  " gives "/srv/my dos".
      while (!directory.empty() && (directory.back() == ' ' || directory.back() == '\t')) {
        directory.pop_back();
      }
    }
    std::string why = take(fs, drive, directory, read);
    // Which line would win is a guess the sysop should not have to make.
    if (why.empty() && !named.emplace(upperCase(drive[0]), number).second) {
      why = "drive " + std::string(1, upperCase(drive[0])) + ": is named on line " +
            std::to_string(named[upperCase(drive[0])]) + " already";
    }
    if (!why.empty()) read.error = fileName + ", line " + std::to_string(number) + ": " + why;
  });
  return read;
}

void addDriveOption(const FileSystem& fs, const std::string& option, DriveMapRead& read) {
  // The first "=" splits, so "C:=/srv/a=b" keeps "/srv/a=b" whole. Without one, the whole option
  // is the drive and the directory is empty, which take refuses.
  const std::size_t equals = option.find('=');
  const std::string drive = option.substr(0, equals);
  const std::string directory = equals == std::string::npos ? "" : option.substr(equals + 1);
  std::string why = take(fs, drive, directory, read);
  if (!why.empty() && read.error.empty()) read.error = "--drive=" + option + ": " + why;
}

DriveMapRead readDriveMap(const FileSystem& fs, const std::vector<std::string>& options) {
  DriveMapRead read;
  try {
    const FileStatus status = statusOf(fs, driveMapName);
    // Looked at before reading, so an oversized file is never loaded; exactly 65536 bytes still
    // pass.
    if (status.kind != EntryKind::missing && status.size > largestDriveMap) {
      read.error = std::string(driveMapName) + " is " + std::to_string(status.size) +
                   " bytes; a drive map is at most " + std::to_string(largestDriveMap);
    } else if (status.kind != EntryKind::missing) {
      // Replaces the whole record, so the options have to be added afterwards.
      read = parseDriveMap(fs, readWholeFile(fs, driveMapName), driveMapName);
    }
  } catch (const StepFailure& failure) {
    read.error = "cannot read the drive map: " + failure.what;
  }
  for (const std::string& option : options) addDriveOption(fs, option, read);
  return read;
}

// With only C mapped, "d:\x" gives 'D'. A path without a letter gives '\0' just as a mapped one
// does, so callers that need a letter must check for it themselves.
char unmappedDrive(const std::string& path, const std::map<char, std::string>& drives) {
  if (path.size() < 2 || path[1] != ':' || !isLetter(path[0])) return '\0';
  return drives.count(upperCase(path[0])) != 0 ? '\0' : upperCase(path[0]);
}

}  // namespace mg
