/*
 * Turns an entry typed for a listing into a decision, and a decision into a change of that
 * listing. The paths are classified once into a table, which judging then reads without changing
 * anything; only the last step writes to the listing. A refusal carries its hint and leaves the
 * listing as it was, so a caller can ask again until an entry is taken.
 */
#include "assign/dir_entry.h"

#include "format/safe_name.h"

namespace mg {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string rangeHint(const TargetDirTable& dirs) {
  if (dirs.count < 1) return "No DIR can be chosen: press Enter or type 0 to keep this listing.";
  return "Type a DIR # from 1 to " + std::to_string(dirs.count) +
         " that has a path, or Enter or 0 to keep it.";
}

}  // namespace

std::optional<int16_t> leadingNumber(std::string_view entry) {
  std::size_t i = 0;
  while (i < entry.size() && entry[i] == ' ') ++i;
  long whole = 0;
  bool any = false;
  for (; i < entry.size() && isDigit(entry[i]); ++i) {
    any = true;
    // Growth stops once past 100000, so no run of digits can overflow, yet the rest are still
    // consumed to reach a fraction.
    if (whole <= 100000) whole = whole * 10 + (entry[i] - '0');
  }
  if (!any) return 0;
  // The first decimal alone decides: "2.49" gives 2, "2.5" gives 3, and "32767.5" becomes 32768,
  // which no longer fits.
  if (i + 1 < entry.size() && entry[i] == '.' && isDigit(entry[i + 1]) && entry[i + 1] >= '5') {
    ++whole;
  }
  if (whole > 32767) return std::nullopt;
  return static_cast<int16_t>(whole);
}

EntryChoices entryChoices(std::string_view uploadPath, const TargetDirTable& dirs) {
  // Keeps a reference to dirs, which must outlive the result; the path classes are a snapshot.
  EntryChoices choices{dirs, isSoundMovePath(uploadPath), {}};
  choices.paths.reserve(dirs.dirs.size());
  for (const TargetDir& dir : dirs.dirs) {
    using Path = EntryChoices::Path;
    choices.paths.push_back(dir.path.empty()            ? Path::none
                            : isSoundMovePath(dir.path) ? Path::sound
                                                        : Path::unsound);
  }
  return choices;
}

EntryDecision judgeEntry(std::string_view entry, const EntryChoices& choices,
                         const Listing& listing) {
  using Verdict = EntryDecision::Verdict;
  using Path = EntryChoices::Path;
  // Compared as text: "00" or "abc" reads as number 0 and is refused below, not kept.
  if (entry.empty() || entry == "0") return {Verdict::keep, 0, {}};
  if (!choices.soundUpload) {
    return {Verdict::refused, 0,
            "Dirdata gives no usable upload path: Enter or 0 keeps this listing."};
  }
  const TargetDirTable& dirs = choices.dirs;
  std::optional<int16_t> number = leadingNumber(entry);
  // The size test keeps the index valid even if count exceeds the table.
  if (!number || *number < 1 || *number > dirs.count ||
      static_cast<std::size_t>(*number) >= choices.paths.size()) {
    return {Verdict::refused, 0, rangeHint(dirs)};
  }
  const Path path = choices.paths[static_cast<std::size_t>(*number)];
  if (path == Path::none) {
    return {Verdict::refused, 0,
            "DIR " + std::to_string(*number) +
                " has no path: choose another, or Enter or 0 to keep it."};
  }
  if (path == Path::unsound) {
    return {Verdict::refused, 0,
            "DIR " + std::to_string(*number) +
                " has a path a move line cannot use: choose another, or Enter or 0."};
  }
  if (!hasSafeName(listing)) {
    return {Verdict::refused, 0,
            "This file name cannot go into the move script: Enter or 0 keeps it."};
  }
  return {Verdict::distribute, *number, {}};
}

void applyEntry(const EntryDecision& decision, Listing& listing) {
  using Verdict = EntryDecision::Verdict;
  if (decision.verdict == Verdict::keep) {
    listing.kept = true;
    listing.dirNumber = 0;
  } else if (decision.verdict == Verdict::distribute) {
    listing.kept = false;
    listing.dirNumber = decision.dirNumber;
  }
}

}  // namespace mg
