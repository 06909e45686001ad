/*
 * Finds the first rule that matches a listing and turns it into a suggestion: a DIR, a keep or
 * nothing. suggestFor walks the rules in order through `matches`, which tests a name by wildcard
 * or a description by whole word. A rule that names a DIR must then pass the duplicate, file-name
 * and upload-path checks, or the listing is kept with the reason in `notTaken`. A ListingFacts
 * made for each call carries the archive's contents from rule to rule.
 */
#include "assign/suggestion.h"

#include <algorithm>
#include <optional>

#include "assign/archive_rows.h"
#include "format/safe_name.h"
#include "format/words.h"
#include "platform/names.h"

namespace mg {
namespace {

bool globMatches(std::string_view pattern, std::string_view name) {
  // The classic two-pointer match with one backtracking point per "*".
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || upperCase(pattern[p]) == upperCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // Let the last "*" take one more character and try again behind it. For "*AB" and "AAB" the
      // first try fails at the second A; the "*" then takes the first A and the rest matches.
      // `resume` only grows, so the loop ends.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so whatever is left of the pattern after its stars has nothing to match.
  return p == pattern.size();
}

bool hasWord(std::string_view text, std::string_view word) {
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && !isWordCharacter(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && isWordCharacter(text[end])) ++end;
    // Lengths are compared first, so "GAME" is not found in "GAMES". Only the text is raised to
    // upper case below: a `word` with lower-case letters would never match.
    if (end - at == word.size()) {
      bool same = true;
      for (std::size_t i = 0; i < word.size() && same; ++i) {
        same = upperCase(text[at + i]) == word[i];
      }
      if (same) return true;
    }
    at = end;
  }
  return false;
}

// A member's name without the folders before it.
std::string_view baseName(std::string_view path) {
  // Either slash may separate the folders: "DOCS/READ.ME" and "DOCS\READ.ME" both give "READ.ME".
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The rules that read the upload's archive read it once for the listing,
// and only when one of them is reached.
class ListingFacts {
 public:
  ListingFacts(const ListingLookups& lookups, const Listing& listing)
      : lookups_(lookups), listing_(listing) {}
  const ArchiveLook& archive() {
    // A look that ended in a problem is kept as well, so a bad archive is not opened again for the
    // next rule. The members are references: the lookups and the listing must outlive this object.
    if (!archive_) archive_ = lookAtUpload(lookups_.files, lookups_.settings, listing_);
    return *archive_;
  }

 private:
  const ListingLookups& lookups_;
  const Listing& listing_;
  std::optional<ArchiveLook> archive_;
};

bool matches(const SortRule& rule, const Listing& listing, ListingFacts& facts) {
  switch (rule.kind) {
    case SortRule::Kind::descriptionWord:
      return descriptionHasWord(listing, rule.pattern);
    case SortRule::Kind::fileName:
      return wildcardMatches(rule.pattern, listedName(listing));
    case SortRule::Kind::archiveWord: {
      // An archive that cannot be read matches no rule of its own.
      const ArchiveLook& look = facts.archive();
      return look.problem.empty() && hasWord(look.description, rule.pattern);
    }
    case SortRule::Kind::memberName: {
      const ArchiveLook& look = facts.archive();
      if (!look.problem.empty()) return false;
      return std::any_of(look.members.begin(), look.members.end(), [&](const ArchiveMember& m) {
        return wildcardMatches(rule.pattern, upperCase(baseName(m.name)));
      });
    }
  }
  return false;
}

}  // namespace

bool wildcardMatches(std::string_view pattern, std::string_view name) {
  if (globMatches(pattern, name)) return true;
  // "README.*" fails against "README" above for want of the dot, so it is tried again as "README".
  // Names with a dot are left out, or "A.B.*" would match "A.B".
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos &&
         globMatches(pattern.substr(0, pattern.size() - 2), name);
}

bool descriptionHasWord(const Listing& listing, std::string_view word) {
  std::string_view first = firstLineOf(listing);
  // The description starts at column 13. The length test also keeps substr from throwing on a line
  // shorter than the file-name field.
  if (first.size() > 12 && hasWord(first.substr(12), word)) return true;
  bool found = false;
  forEachBodyLine(listing, [&](std::string_view line, bool continuation) {
    auto bar = line.find('|');
    // The walk over the lines is not stopped by a match; `found` only spares the later lines the
    // search.
    found =
        found || (continuation && bar != std::string::npos && hasWord(line.substr(bar + 1), word));
  });
  return found;
}

std::string listedName(const Listing& listing) { return comparableName(firstLineOf(listing)); }

std::string duplicateOf(const ListedNames& names, const Listing& listing, bool earlier) {
  const std::vector<int> listed = dirsListed(names, listing);
  // A DIR goes before a listing above in Uploads as the reason, and only the first of several DIRs
  // is named.
  if (!listed.empty()) return "duplicate of DIR " + std::to_string(listed.front());
  return earlier ? "duplicate of a listing above in Uploads" : std::string();
}

std::vector<int> dirsListed(const ListedNames& listed, const Listing& listing) {
  // A banner or heading line is no file: no DIR has it.
  if (listed.entries.empty() || !listing.namesFile) return {};
  return dirsListing(listed, listedName(listing));
}

Suggestion suggestFor(const Listing& listing, const ListingLookups& lookups, bool earlier) {
  const RunSettings& settings = lookups.settings;
  Suggestion suggestion;
  // A catch-all rule would move banner lines into a DIR file.
  if (lookups.rules.rules.empty() || !listing.namesFile) return suggestion;
  ListingFacts facts(lookups, listing);
  for (const SortRule& rule : lookups.rules.rules) {
    if (!matches(rule, listing, facts)) continue;
    // Points into the lookups' rules, which must stay in place as long as the suggestion is used.
    suggestion.rule = &rule;
    break;
  }
  // Without a matching rule the duplicate check is not made here, so `notTaken` is empty even for
  // a duplicate; decideByRules asks duplicateOf itself.
  if (suggestion.rule == nullptr) return suggestion;
  if (suggestion.rule->target == 0) {
    suggestion.kind = Suggestion::Kind::keep;
    return suggestion;
  }
  suggestion.notTaken = duplicateOf(lookups.listed, listing, earlier);
  // Each further check runs only while no reason is set, so the first one found is the one
  // reported.
  if (suggestion.notTaken.empty() && !hasSafeName(listing)) {
    suggestion.notTaken = "its name cannot go into the move script";
  }
  if (suggestion.notTaken.empty() && !isSoundMovePath(settings.uploadPath)) {
    suggestion.notTaken = "Dirdata gives no usable upload path";
  }
  if (!suggestion.notTaken.empty()) {
    // `rule` stays set beside the keep, so the caller can still tell which rule matched.
    suggestion.kind = Suggestion::Kind::keep;
    return suggestion;
  }
  suggestion.kind = Suggestion::Kind::dir;
  suggestion.dir = suggestion.rule->target;
  return suggestion;
}

}  // namespace mg
