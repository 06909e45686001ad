// The file names the DIR files list, with the DIR numbers that list them:
// the duplicate check. Only the names a run's listings may have are kept
// (a board's DIR files may list millions), each as one fixed entry of a
// sorted array rather than a string in a tree: 14 bytes a name and DIR.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace mg {

// A name as the duplicate check compares it: at most the 12 characters of
// a file-name field, blanks dropped, upper case; zero-filled after the name
// and held as two numbers that order as its bytes do, so that sorting a few
// hundred thousand at every start compares numbers, not bytes.
// Packed to 14 bytes: a million listings may each be listed in a DIR.
#pragma pack(push, 2)
struct ListedName {
  std::uint64_t high = 0;  // the first 8 bytes, the first the highest
  std::uint32_t low = 0;   // the other 4
  std::int16_t dir = 0;
};
#pragma pack(pop)
static_assert(sizeof(ListedName) == 14);

struct ListedNames {
  // Sorted by name, then DIR, each pair once, after sortListedNames.
  std::vector<ListedName> entries;
};

// Adds a name a DIR file lists; sortListedNames must follow before a look-up.
void addListedName(ListedNames& names, std::string_view name, int dir);
void sortListedNames(ListedNames& names);
// The DIRs that list the name, in order; none when no DIR file does.
std::vector<int> dirsListing(const ListedNames& names, std::string_view name);

}  // namespace mg
