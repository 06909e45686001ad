/*
 * Keeps an index from file names to the DIRs that list them, as a sorted vector of names packed
 * into integers. Names may be added in any order, but sortListedNames must run after the last one
 * and before dirsListing, whose binary search relies on that order.
 */
#include "core/listed_names.h"

#include <algorithm>
#include <cstring>

namespace mg {
namespace {

ListedName entryOf(std::string_view name, int dir) {
  unsigned char bytes[12] = {};
  std::memcpy(bytes, name.data(), std::min(name.size(), sizeof bytes));
  ListedName entry;
  // Bytes 0 to 7 go into high and 8 to 11 into low, with zeros after a shorter name, so two
  // integer comparisons tell whether names are equal.
  for (int i = 0; i < 8; ++i) entry.high = entry.high << 8 | bytes[i];
  for (int i = 8; i < 12; ++i) entry.low = entry.low << 8 | bytes[i];
  entry.dir = static_cast<std::int16_t>(dir);
  return entry;
}

bool sameName(const ListedName& a, const ListedName& b) {
  return a.high == b.high && a.low == b.low;
}

// An object rather than a function: std::sort calls it inline.
constexpr auto before = [](const ListedName& a, const ListedName& b) {
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  return a.dir < b.dir;
};

}  // namespace

void addListedName(ListedNames& names, std::string_view name, int dir) {
  names.entries.push_back(entryOf(name, dir));
}

void sortListedNames(ListedNames& names) {
  std::vector<ListedName>& entries = names.entries;
  std::sort(entries.begin(), entries.end(), before);
  auto same = [](const ListedName& a, const ListedName& b) {
    return sameName(a, b) && a.dir == b.dir;
  };
  // std::unique drops only neighbours that are equal, so the sort has to come first. The same name
  // in two DIRs keeps both entries.
  entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
  entries.shrink_to_fit();
}

std::vector<int> dirsListing(const ListedNames& names, std::string_view name) {
  std::vector<int> dirs;
  // entryOf cuts a name at 12 bytes, so a longer one would wrongly match the entry of its first
  // 12.
  if (name.size() > 12) return dirs;  // no field holds it
  // The lowest possible DIR puts the key ahead of the name's real entries, so the search lands on
  // the first of them and the loop collects the DIRs in rising order.
  const ListedName key = entryOf(name, INT16_MIN);
  auto at = std::lower_bound(names.entries.begin(), names.entries.end(), key, before);
  for (; at != names.entries.end() && sameName(*at, key); ++at) dirs.push_back(at->dir);
  return dirs;
}

}  // namespace mg
