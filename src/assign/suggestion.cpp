#include "assign/suggestion.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "format/safe_name.h"
#include "input/dir_index.h"
#include "input/rules_reader.h"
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
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool hasWord(std::string_view text, std::string_view word) {
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && !isWordCharacter(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && isWordCharacter(text[end])) ++end;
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

bool matches(const SortRule& rule, const Listing& listing) {
  if (rule.kind == SortRule::Kind::descriptionWord) {
    return descriptionHasWord(listing, rule.pattern);
  }
  return wildcardMatches(rule.pattern, listedName(listing));
}

}  // namespace

bool wildcardMatches(std::string_view pattern, std::string_view name) {
  if (globMatches(pattern, name)) return true;
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos &&
         globMatches(pattern.substr(0, pattern.size() - 2), name);
}

bool descriptionHasWord(const Listing& listing, std::string_view word) {
  std::string_view first = firstLineOf(listing);
  if (first.size() > 12 && hasWord(first.substr(12), word)) return true;
  bool found = false;
  forEachBodyLine(listing, [&](std::string_view line, bool continuation) {
    auto bar = line.find('|');
    found =
        found || (continuation && bar != std::string::npos && hasWord(line.substr(bar + 1), word));
  });
  return found;
}

std::string listedName(const Listing& listing) { return comparableName(firstLineOf(listing)); }

// A million listings are checked in a few megabytes: a bitmap of their
// names' hashes marks the bits that more than one name sets, and only the
// listings on those bits are sorted and compared by name. A shared hash
// never makes a duplicate: names are.
std::vector<bool> namedAbove(const ListingTable& table) {
  std::vector<bool> above(table.slots.size(), false);
  auto hashOf = [&](int p) {
    return static_cast<std::uint64_t>(
        std::hash<std::string>{}(listedName(table.slots[static_cast<std::size_t>(p)])));
  };
  constexpr std::uint64_t bits = 1u << 24;
  std::vector<std::uint64_t> seen(bits / 64), twice(bits / 64);
  auto word = [&](std::vector<std::uint64_t>& map, std::uint64_t hash) -> std::uint64_t& {
    return map[(hash % bits) / 64];
  };
  auto bit = [](std::uint64_t hash) { return std::uint64_t{1} << (hash % 64); };
  bool any = false;
  for (int p = 1; p <= last(table); ++p) {
    const std::uint64_t hash = hashOf(p);
    if (word(seen, hash) & bit(hash)) {
      word(twice, hash) |= bit(hash);
      any = true;
    }
    word(seen, hash) |= bit(hash);
  }
  std::vector<std::uint64_t>().swap(seen);
  std::vector<std::pair<std::uint64_t, int>> byName;
  for (int p = 1; p <= last(table) && any; ++p) {
    const std::uint64_t hash = hashOf(p);
    if (word(twice, hash) & bit(hash)) byName.emplace_back(hash, p);
  }
  std::sort(byName.begin(), byName.end());
  for (std::size_t i = 0; i < byName.size();) {
    std::size_t end = i;
    while (end < byName.size() && byName[end].first == byName[i].first) ++end;
    // Within a group of one hash, in slot order: a name seen before it.
    for (std::size_t j = i + 1; j < end; ++j) {
      const auto slot = static_cast<std::size_t>(byName[j].second);
      const std::string name = listedName(table.slots[slot]);
      for (std::size_t k = i; k < j && !above[slot]; ++k) {
        if (listedName(table.slots[static_cast<std::size_t>(byName[k].second)]) == name) {
          above[slot] = true;
        }
      }
    }
    i = end;
  }
  return above;
}

std::string duplicateOf(const RunSettings& settings, const Listing& listing, bool earlier) {
  const std::vector<int> listed = dirsListed(settings, listing);
  if (!listed.empty()) return "duplicate of DIR " + std::to_string(listed.front());
  return earlier ? "duplicate of a listing above in Uploads" : std::string();
}

std::vector<int> dirsListed(const RunSettings& settings, const Listing& listing) {
  if (settings.listedNames.entries.empty()) return {};
  return dirsListing(settings.listedNames, listedName(listing));
}

Suggestion suggestFor(const Listing& listing, const RunSettings& settings, bool earlier) {
  Suggestion suggestion;
  if (settings.rules.empty()) return suggestion;
  for (const SortRule& rule : settings.rules) {
    if (!matches(rule, listing)) continue;
    suggestion.rule = &rule;
    break;
  }
  if (suggestion.rule == nullptr) return suggestion;
  if (suggestion.rule->target == 0) {
    suggestion.kind = Suggestion::Kind::keep;
    return suggestion;
  }
  suggestion.notTaken = duplicateOf(settings, listing, earlier);
  if (suggestion.notTaken.empty() && !isSafeFileName(firstLineOf(listing))) {
    suggestion.notTaken = "its name cannot go into the move script";
  }
  if (suggestion.notTaken.empty() && !isSoundMovePath(settings.uploadPath)) {
    suggestion.notTaken = "Dirdata gives no usable upload path";
  }
  if (!suggestion.notTaken.empty()) {
    suggestion.kind = Suggestion::Kind::keep;
    return suggestion;
  }
  suggestion.kind = Suggestion::Kind::dir;
  suggestion.dir = suggestion.rule->target;
  return suggestion;
}

}  // namespace mg
