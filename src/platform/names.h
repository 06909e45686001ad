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

// Each part of the name resolves to an exact-case match when there is one,
// else to the one entry that matches without regard to case. With
// `mayBeNew`, a last part that matches nothing keeps the name as given.
// A drive letter ("C:") names no directory here.
ResolvedName resolveName(std::string_view name, bool mayBeNew);

// The listings of directories that a lookup of a name in other letter case
// needed, kept: one listing per directory for a run, however many names it
// looks up there (a listing directory may hold thousands of files). The
// file layer tells it of every name it adds or removes; a change of the
// current directory or of the disk forgets them all.
void forgetListings();
void nameAdded(const std::string& path);
void nameRemoved(const std::string& path);

std::string describeError(int error);

// ASCII letters in upper case, as the host's names compare.
inline char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
std::string upperCase(std::string_view text);

// Drive letters of a host kept for a PC emulator, each taken as a directory
// here ("C:" -> "/srv/dos/c"). With a map, "C:\\BBS\\FILES" resolves under the
// mapped directory, every part without regard to letter case, and a letter
// the map does not name, or a ".." that would climb out of the drive,
// resolves to nothing. Without one (and on Windows) drive letters are as before.
void setDriveMap(std::map<char, std::string> drives);
const std::map<char, std::string>& driveMap();

// The non-empty runs of `text` between any of the `separators`.
std::vector<std::string> splitOn(std::string_view text, std::string_view separators);

}  // namespace mg
