// How the names the host system uses find files here: without regard to
// letter case on any file system, with "\" and "/" both separating the
// parts of a path.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace mg {

struct ResolvedName {
  int error = 0;     // 0, an errno value, or ambiguousName
  std::string path;  // the path to give the system
  bool exists = false;
};

// Drive letters of a host kept for a PC emulator, each taken as a directory
// here ("C:" -> "/srv/dos/c"), by upper-case letter. With a map,
// "C:\\BBS\\FILES" resolves under the mapped directory, every part without
// regard to letter case, and a letter the map does not name, or a ".." that
// would climb out of the drive, resolves to nothing. Without one (and on
// Windows) drive letters are as before.
using DriveMap = std::map<char, std::string>;
// The same map with its letters in upper case.
DriveMap upperCasedDrives(DriveMap drives);

// The listings of directories that a lookup of a name in other letter case
// needed, kept: one listing per directory, however many names are looked up
// there (a listing directory may hold thousands of files). The file layer
// tells it of every name it adds or removes. What other programs do to a
// directory meanwhile it cannot know: its owner forgets it at the start of
// each phase, and after a step that changes names behind its back.
class NameCache {
 public:
  void forget() { listings_.clear(); }
  void added(Disk& disk, const std::string& path);
  void removed(Disk& disk, const std::string& path);

  // The names in a directory, listed once. A directory whose full name
  // cannot be told is listed into `uncached`, every time.
  int namesOf(Disk& disk, const std::string& directory, std::vector<std::string>& uncached,
              const std::vector<std::string>*& names);

 private:
  std::vector<std::string>* listingOf(Disk& disk, const std::string& path, std::string& name);
  // By the directory's absolute path: one directory reached by two paths
  // ("." and its full name) is one listing.
  std::map<std::string, std::vector<std::string>> listings_;
};

// What every look-up of a name and every file operation is given: the disk,
// what is known of its directories' names, and the drive map. The run owns
// them; relative names are found in the current directory, which the start
// made the listing directory.
struct FileSystem {
  Disk& disk;
  NameCache& names;
  const DriveMap& drives;
};

// Each part of the name resolves to an exact-case match when there is one,
// else to the one entry that matches without regard to case. With
// `mayBeNew`, a last part that matches nothing keeps the name as given.
// A drive letter ("C:") names no directory here.
ResolvedName resolveName(const FileSystem& fs, std::string_view name, bool mayBeNew);

std::string describeError(int error);

// ASCII letters in upper case, as the host's names compare.
inline char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
std::string upperCase(std::string_view text);

// The non-empty runs of `text` between any of the `separators`.
std::vector<std::string> splitOn(std::string_view text, std::string_view separators);

}  // namespace mg
