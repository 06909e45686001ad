#include "assign/suggestion.h"

#include "input/safe_name.h"

namespace mg {
namespace {

char upperOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool isWordByte(char c) {
  const auto code = static_cast<unsigned char>(c);
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z') || code >= 128;
}

bool globMatches(std::string_view pattern, std::string_view name) {
  // The classic two-pointer match with one backtracking point per "*".
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || upperOf(pattern[p]) == upperOf(name[n]))) {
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
    while (at < text.size() && !isWordByte(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && isWordByte(text[end])) ++end;
    if (end - at == word.size()) {
      bool same = true;
      for (std::size_t i = 0; i < word.size() && same; ++i) {
        same = upperOf(text[at + i]) == word[i];
      }
      if (same) return true;
    }
    at = end;
  }
  return false;
}

std::string_view withoutMark(const Listing& listing) {
  std::string_view line = listing.firstLine;
  if (isKept(listing)) line.remove_prefix(1);
  return line;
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
  std::string_view first = withoutMark(listing);
  if (first.size() > 12 && hasWord(first.substr(12), word)) return true;
  for (const std::string& line : listing.continuation) {
    auto bar = line.find('|');
    if (bar != std::string::npos && hasWord(std::string_view(line).substr(bar + 1), word)) {
      return true;
    }
  }
  return false;
}

std::string listedName(const Listing& listing) {
  std::string name(fileNameField(withoutMark(listing)));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = upperOf(c);
  return name;
}

const std::vector<int>* dirsListing(const RunSettings& settings, const Listing& listing) {
  if (settings.listedNames.empty()) return nullptr;
  auto found = settings.listedNames.find(listedName(listing));
  return found == settings.listedNames.end() ? nullptr : &found->second;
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
  const std::vector<int>* listed = dirsListing(settings, listing);
  if (listed != nullptr) {
    suggestion.notTaken = "duplicate of DIR " + std::to_string(listed->front());
  } else if (earlier) {
    suggestion.notTaken = "duplicate of a listing above in Uploads";
  } else if (!isSafeFileName(withoutMark(listing))) {
    suggestion.notTaken = "its name cannot go into the move script";
  } else if (!isSoundMovePath(settings.uploadPath)) {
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
