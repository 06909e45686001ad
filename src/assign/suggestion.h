// What the rules and the duplicate check suggest for a listing: the DIR a
// run without an operator sends it to, and the operator's default.
#pragma once

#include <string>
#include <string_view>

#include "assign/assign_phase.h"
#include "core/run_tables.h"

namespace mg {

// A wildcard over a whole file name, letter case ignored: "*" any run of
// characters, "?" one. As on DOS, "NAME.*" also matches a name without an
// extension, so "*.*" matches every name.
bool wildcardMatches(std::string_view pattern, std::string_view name);

// Whether the word (upper case) stands as a whole word, letter case
// ignored, in the listing's description: the first line after its
// file-name field, and each continuation line after its "|". Words are
// runs of letters, digits and bytes 128 to 255.
bool descriptionHasWord(const Listing& listing, std::string_view word);

// The listing's file name as the duplicate check compares it: columns 1 to
// 12 (the kept mark aside), trailing blanks dropped, upper case.
std::string listedName(const Listing& listing);

struct Suggestion {
  const SortRule* rule = nullptr;  // the first rule that matched; none: no suggestion
  enum class Kind { none, keep, dir } kind = Kind::none;
  int16_t dir = 0;
  // Why a rule's DIR is not suggested ("" when it is): a duplicate, or a
  // name the move script cannot take.
  std::string notTaken;
};

// `earlier` is whether a listing before this one in Uploads has its name.
Suggestion suggestFor(const Listing& listing, const ListingLookups& lookups, bool earlier);

// Why the listing is a duplicate ("duplicate of DIR 3", or of a listing
// above in Uploads when `earlier`), "" when it is none.
std::string duplicateOf(const ListedNames& listed, const Listing& listing, bool earlier);

// The DIR numbers whose files list the listing's name.
std::vector<int> dirsListed(const ListedNames& listed, const Listing& listing);

}  // namespace mg
