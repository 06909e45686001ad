/*
 * Finds the file on disk that a name means, whatever the letter case of its parts. resolveName
 * splits the name, lets walkStart choose the starting place, then goes down part by part, trying
 * the exact spelling first and searching the directory's listing only when that is missing.
 * Listings are kept in NameCache, so added and removed must be told of changes to keep later
 * lookups right. Errors travel as numbers, errno values or this program's own codes, and
 * describeError turns them into text.
 */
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
    // Only A to Z are folded; other bytes, such as those of accented letters in UTF-8, must be
    // equal.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string join(const std::string& base, const std::string& part) {
  if (base.empty()) return part;
  // Nothing is put after a colon: "C:" and "X" give "C:X", which is relative to that drive's
  // current directory, where "C:/X" would start at its root.
  return base.back() == '/' || base.back() == ':' ? base + part : base + "/" + part;
}

bool isAbsolute(const std::string& path) {
  return (!path.empty() && isSeparator(path[0])) || (path.size() > 1 && path[1] == ':');
}

// Relative directories are keyed under the current directory, so a listing is not mistaken for
// another's after a directory change. Empty means that the current directory could not be told.
std::string listingKey(Disk& disk, const std::string& directory) {
  if (isAbsolute(directory)) return directory;
  std::string current;
  if (disk.currentDirectory(current) != 0) return {};
  return directory == "." ? current : join(current, directory);
}

}  // namespace

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperCase(c);
  return upper;
}

DriveMap upperCasedDrives(DriveMap drives) {
  DriveMap upperCased;
  // Where two letters differ only in case, the one visited last wins.
  for (auto& [letter, directory] : drives) upperCased[upperCase(letter)] = std::move(directory);
  return upperCased;
}

// On success `names` points either into the cache or at the caller's `uncached`, which must
// therefore live as long as `names` is used.
int NameCache::namesOf(Disk& disk, const std::string& directory, std::vector<std::string>& uncached,
                       const std::vector<std::string>*& names) {
  const std::string key = listingKey(disk, directory);
  // Without a key the listing is read afresh and not stored, since it could not be told from
  // another directory's.
  if (key.empty()) {
    names = &uncached;
    return disk.list(directory, uncached);
  }
  auto it = listings_.find(key);
  if (it == listings_.end()) {
    std::vector<std::string> listed;
    // A failed listing is not stored, so the next call tries again.
    if (int error = disk.list(directory, listed)) return error;
    it = listings_.emplace(key, std::move(listed)).first;
  }
  names = &it->second;
  return 0;
}

// The listing a path's name stands in, when it has been taken, and the name.
std::vector<std::string>* NameCache::listingOf(Disk& disk, const std::string& path,
                                               std::string& name) {
  if (listings_.empty()) return nullptr;
  const std::size_t slash = path.find_last_of("/\\");
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Must build the key as namesOf does, or a stored listing would not be found. An empty key finds
  // nothing, as namesOf stores none under it.
  const std::string key = listingKey(disk, parentDirectory(path));
  auto it = listings_.find(key);
  return it == listings_.end() ? nullptr : &it->second;
}

namespace {

// Where a name's walk begins and which of its parts comes first: a drive
// letter is its mapped directory (with a map), this system's drive (on
// Windows), or no place here; else the root or the current directory.
struct WalkStart {
  std::string path;
  std::size_t first = 0;
  int error = 0;
};

WalkStart walkStart(std::string_view name, const std::vector<std::string>& parts, const Disk& disk,
                    const DriveMap& drives) {
  WalkStart start;
  // `name` must not be empty here; resolveName turns such names away first.
  start.path = isSeparator(name[0]) ? "/" : "";
  const bool driveLetter = !parts.empty() && parts[0].size() == 2 && parts[0][1] == ':';
  if (!driveLetter) return start;
  start.first = 1;
  if (!disk.takesDriveLetters() && !drives.empty()) {
    auto mapped = drives.find(upperCase(parts[0][0]));
    // A ".." anywhere is refused, even in "C:\A\..\B", because it could lead the walk above the
    // mapped directory.
    const bool climbs = std::find(parts.begin(), parts.end(), "..") != parts.end();
    if (mapped == drives.end() || climbs) {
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
int entryInAnyCase(const FileSystem& fs, const std::string& directory, const std::string& part,
                   const std::string*& match, std::vector<std::string>& uncached) {
  match = nullptr;
  const std::vector<std::string>* names = nullptr;
  if (int error = fs.names.namesOf(fs.disk, directory.empty() ? "." : directory, uncached, names)) {
    // A file where a directory was expected means that the name does not exist, so it is reported
    // as missing.
    return error == ENOTDIR ? ENOENT : error;
  }
  for (const std::string& entry : *names) {
    if (!sameIgnoringCase(entry, part)) continue;
    // Picking one of two such entries would depend on listing order. This is reached only when no
    // entry has the exact spelling.
    if (match != nullptr) return ambiguousName;
    match = &entry;
  }
  return 0;
}

}  // namespace

ResolvedName resolveName(const FileSystem& fs, std::string_view name, bool mayBeNew) {
  ResolvedName result;
  std::vector<std::string> parts = splitOn(name, "\\/");
  // A name of separators alone has no parts but still means the root; an empty name means nothing.
  if (parts.empty() && !(name.size() > 0 && isSeparator(name[0]))) {
    result.error = ENOENT;
    return result;
  }
  Disk& disk = fs.disk;
  const WalkStart start = walkStart(name, parts, disk, fs.drives);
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
    // An exact match wins even when other spellings stand beside it. "." and ".." are passed on as
    // they are, since a listing search would not help.
    if (kind != EntryKind::missing || part == "." || part == "..") {
      path = candidate;
      continue;
    }
    const std::string* match = nullptr;
    // Declared out here because `match` may point into it until the path is joined.
    std::vector<std::string> uncached;
    if (int error = entryInAnyCase(fs, path, part, match, uncached)) {
      result.error = error;
      return result;
    }
    if (match != nullptr) {
      // Takes the spelling found on disk: "docs/READ.TXT" becomes "docs/read.txt" where that is
      // the entry.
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

void NameCache::added(Disk& disk, const std::string& path) {
  std::string name;
  std::vector<std::string>* names = listingOf(disk, path, name);
  if (names == nullptr) return;
  for (const std::string& entry : *names) {
    // A second copy of the same name would count as two matches in entryInAnyCase and make the
    // name ambiguous.
    if (entry == name) return;
  }
  names->push_back(name);
}

void NameCache::removed(Disk& disk, const std::string& path) {
  std::string name;
  std::vector<std::string>* names = listingOf(disk, path, name);
  if (names == nullptr) return;
  // Removes the exact spelling only, so `path` must carry the name as it stands on disk.
  std::erase(*names, name);
}

// Empty parts are dropped, so doubled, leading and trailing separators vanish: "\a\\b\" gives "a"
// and "b". A caller that cares about a leading one must look at the text itself.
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
  // The program's own codes come first, as strerror has no fitting text for them.
  if (error == ambiguousName) return "several files match that name in different letter case";
  if (error == notRegularFile) return "not a regular file";
  return std::strerror(error);
}

}  // namespace mg
