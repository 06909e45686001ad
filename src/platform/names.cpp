#include "platform/names.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/disk.h"

namespace mg {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string join(const std::string& base, const std::string& part) {
  if (base.empty()) return part;
  return base.back() == '/' || base.back() == ':' ? base + part : base + "/" + part;
}

std::map<char, std::string>& drives() {
  static std::map<char, std::string> map;
  return map;
}

// By the directory's absolute path: one directory reached by two paths
// ("." and its full name) is one listing.
std::map<std::string, std::vector<std::string>>& listings() {
  static std::map<std::string, std::vector<std::string>> cache;
  return cache;
}

bool isAbsolute(const std::string& path) {
  return (!path.empty() && isSeparator(path[0])) || (path.size() > 1 && path[1] == ':');
}

std::string listingKey(Disk& disk, const std::string& directory) {
  if (isAbsolute(directory)) return directory;
  std::string current;
  if (disk.currentDirectory(current) != 0) return {};
  return directory == "." ? current : join(current, directory);
}

// The names in a directory, listed once. A directory whose full name cannot
// be told is listed into `uncached`, every time.
int namesOf(Disk& disk, const std::string& directory, std::vector<std::string>& uncached,
            const std::vector<std::string>*& names) {
  const std::string key = listingKey(disk, directory);
  if (key.empty()) {
    names = &uncached;
    return disk.list(directory, uncached);
  }
  auto it = listings().find(key);
  if (it == listings().end()) {
    std::vector<std::string> listed;
    if (int error = disk.list(directory, listed)) return error;
    it = listings().emplace(key, std::move(listed)).first;
  }
  names = &it->second;
  return 0;
}

// The listing a path's name stands in, when it has been taken, and the name.
std::vector<std::string>* listingOf(const std::string& path, std::string& name) {
  if (listings().empty()) return nullptr;
  const std::size_t slash = path.find_last_of("/\\");
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string key = listingKey(currentDisk(), parentDirectory(path));
  auto it = listings().find(key);
  return it == listings().end() ? nullptr : &it->second;
}

}  // namespace

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperCase(c);
  return upper;
}

void setDriveMap(std::map<char, std::string> map) {
  std::map<char, std::string> upperCased;
  for (auto& [letter, directory] : map) upperCased[upperCase(letter)] = std::move(directory);
  drives() = std::move(upperCased);
}

const std::map<char, std::string>& driveMap() { return drives(); }

namespace {

// Where a name's walk begins and which of its parts comes first: a drive
// letter is its mapped directory (with a map), this system's drive (on
// Windows), or no place here; else the root or the current directory.
struct WalkStart {
  std::string path;
  std::size_t first = 0;
  int error = 0;
};

WalkStart walkStart(std::string_view name, const std::vector<std::string>& parts,
                    const Disk& disk) {
  WalkStart start;
  start.path = isSeparator(name[0]) ? "/" : "";
  const bool driveLetter = !parts.empty() && parts[0].size() == 2 && parts[0][1] == ':';
  if (!driveLetter) return start;
  start.first = 1;
  if (!disk.takesDriveLetters() && !drives().empty()) {
    auto mapped = drives().find(upperCase(parts[0][0]));
    const bool climbs = std::find(parts.begin(), parts.end(), "..") != parts.end();
    if (mapped == drives().end() || climbs) {
      start.error = ENOENT;
      return start;
    }
    // The rest of the path, from the drive's root, under the mapped directory.
    start.path = mapped->second;
    return start;
  }
  if (!disk.takesDriveLetters()) {
    start.error = ENOENT;
    return start;
  }
  // "C:\X" starts at the drive's root; "C:X" at the drive's current
  // directory, as the host's command interpreter reads it.
  start.path = parts[0] + (name.size() > 2 && isSeparator(name[2]) ? "/" : "");
  return start;
}

// The one entry of `directory` named `part` in another letter case: 0 and
// `match` (nullptr for none), or an error (two such entries: ambiguousName).
int entryInAnyCase(Disk& disk, const std::string& directory, const std::string& part,
                   const std::string*& match, std::vector<std::string>& uncached) {
  match = nullptr;
  const std::vector<std::string>* names = nullptr;
  if (int error = namesOf(disk, directory.empty() ? "." : directory, uncached, names)) {
    return error == ENOTDIR ? ENOENT : error;
  }
  for (const std::string& entry : *names) {
    if (!sameIgnoringCase(entry, part)) continue;
    if (match != nullptr) return ambiguousName;
    match = &entry;
  }
  return 0;
}

}  // namespace

ResolvedName resolveName(std::string_view name, bool mayBeNew) {
  ResolvedName result;
  std::vector<std::string> parts = splitOn(name, "\\/");
  if (parts.empty() && !(name.size() > 0 && isSeparator(name[0]))) {
    result.error = ENOENT;
    return result;
  }
  Disk& disk = currentDisk();
  const WalkStart start = walkStart(name, parts, disk);
  if (start.error != 0) {
    result.error = start.error;
    return result;
  }
  std::string path = start.path;
  for (std::size_t i = start.first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string candidate = join(path, part);
    EntryKind kind = EntryKind::missing;
    if (int error = disk.kind(candidate, kind)) {
      result.error = error;
      return result;
    }
    if (kind != EntryKind::missing || part == "." || part == "..") {
      path = candidate;
      continue;
    }
    const std::string* match = nullptr;
    std::vector<std::string> uncached;
    if (int error = entryInAnyCase(disk, path, part, match, uncached)) {
      result.error = error;
      return result;
    }
    if (match != nullptr) {
      path = join(path, *match);
    } else if (i + 1 == parts.size() && mayBeNew) {
      result.path = candidate;
      return result;
    } else {
      result.error = ENOENT;
      return result;
    }
  }
  result.path = path;
  result.exists = true;
  return result;
}

void forgetListings() { listings().clear(); }

void nameAdded(const std::string& path) {
  std::string name;
  std::vector<std::string>* names = listingOf(path, name);
  if (names == nullptr) return;
  for (const std::string& entry : *names) {
    if (entry == name) return;
  }
  names->push_back(name);
}

void nameRemoved(const std::string& path) {
  std::string name;
  std::vector<std::string>* names = listingOf(path, name);
  if (names == nullptr) return;
  std::erase(*names, name);
}

std::vector<std::string> splitOn(std::string_view text, std::string_view separators) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (separators.find(c) == std::string_view::npos) {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(std::move(part));
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

std::string describeError(int error) {
  if (error == ambiguousName) return "several files match that name in different letter case";
  if (error == notRegularFile) return "not a regular file";
  return std::strerror(error);
}

}  // namespace mg
