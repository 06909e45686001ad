#include "core/listed_names.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace mg {
namespace {

ListedName entryOf(std::string_view name, int dir) {
  ListedName entry;
  std::memcpy(entry.name.data(), name.data(), std::min(name.size(), entry.name.size()));
  entry.dir = static_cast<std::int16_t>(dir);
  return entry;
}

bool before(const ListedName& a, const ListedName& b) {
  return std::tie(a.name, a.dir) < std::tie(b.name, b.dir);
}

}  // namespace

void addListedName(ListedNames& names, std::string_view name, int dir) {
  names.entries.push_back(entryOf(name, dir));
}

void sortListedNames(ListedNames& names) {
  std::vector<ListedName>& entries = names.entries;
  std::sort(entries.begin(), entries.end(), before);
  auto same = [](const ListedName& a, const ListedName& b) {
    return a.name == b.name && a.dir == b.dir;
  };
  entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
  entries.shrink_to_fit();
}

std::vector<int> dirsListing(const ListedNames& names, std::string_view name) {
  std::vector<int> dirs;
  if (name.size() > ListedName{}.name.size()) return dirs;  // no field holds it
  const ListedName key = entryOf(name, INT16_MIN);
  auto at = std::lower_bound(names.entries.begin(), names.entries.end(), key, before);
  for (; at != names.entries.end() && at->name == key.name; ++at) dirs.push_back(at->dir);
  return dirs;
}

}  // namespace mg
