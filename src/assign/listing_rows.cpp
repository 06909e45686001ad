/*
 * Turns what is known of a listing into row texts, and writes a text over whatever its row held.
 * The rule, answer and duplicate lines are empty when there is nothing to say; showRow pads an
 * empty text to blanks, so the same call also clears a row. A DIR number indexes the table
 * directly, and one outside it costs only the name.
 */
#include "assign/listing_rows.h"

#include "platform/console.h"

namespace mg {
namespace {

std::string dirName(const TargetDirTable& dirs, int d) {
  return d >= 0 && static_cast<std::size_t>(d) < dirs.dirs.size()
             ? dirs.dirs[static_cast<std::size_t>(d)].name
             : std::string();
}

}  // namespace

std::string browserLine(const TargetDirTable& dirs, int k) {
  std::string number = std::to_string(k);
  // The blank guarantees two characters, so the substr start cannot go below zero: 7 gives " 7",
  // 100 gives " 100" and then "00".
  number.insert(number.begin(), ' ');
  std::string line = number.substr(number.size() - 2) + ": ";
  if (k >= 0 && static_cast<std::size_t>(k) < dirs.dirs.size()) {
    line += dirs.dirs[static_cast<std::size_t>(k)].name;
  }
  return line;
}

void showRow(Console& console, int row, int column, std::string text) {
  // Cuts as well as pads, and stops one column short of the right edge. The column must not exceed
  // screenColumns, or the size turns negative and converts to a huge one.
  text.resize(static_cast<std::size_t>(screenColumns - column), ' ');
  moveCursor(console, row, column);
  print(console, text);
}

std::string ruleLine(const Suggestion& suggestion, const TargetDirTable& dirs) {
  if (suggestion.rule == nullptr) return {};
  std::string line = "Rule: " + suggestion.rule->text + " -> ";
  // Tested before the kind, and names the rule's own target, not the suggestion's dir.
  if (!suggestion.notTaken.empty()) {
    return line + "DIR " + std::to_string(suggestion.rule->target) +
           " not suggested: " + suggestion.notTaken;
  }
  if (suggestion.kind == Suggestion::Kind::keep) return line + "kept";
  return line + "DIR " + std::to_string(suggestion.dir) + " " + dirName(dirs, suggestion.dir);
}

std::string nowLine(const Listing& listing, bool answered, const TargetDirTable& dirs) {
  if (!answered) return {};
  if (isKept(listing)) return "Now: kept";
  return "Now: DIR " + std::to_string(listing.dirNumber) + " " + dirName(dirs, listing.dirNumber);
}

std::string duplicateLine(const ListedNames& names, const Listing& listing, bool above,
                          const TargetDirTable& dirs) {
  if (!listing.namesFile) return "Not a file entry: a heading or banner line of Uploads";
  // Said before any key: a DIR number would only be refused.
  if (!hasSafeName(listing)) return "Its name cannot go into the move script: it can only be kept";
  const std::vector<int> listed = dirsListed(names, listing);
  if (!listed.empty()) {
    std::string line = "Already in";
    // Three DIRs at most are named: five listed give three names and " and 2 more".
    for (std::size_t i = 0; i < listed.size() && i < 3; ++i) {
      line += std::string(i == 0 ? " " : ", ") + "DIR " + std::to_string(listed[i]) + " " +
              dirName(dirs, listed[i]);
    }
    if (listed.size() > 3) line += " and " + std::to_string(listed.size() - 3) + " more";
    return line;
  }
  return above ? "Also listed above in Uploads" : std::string();
}

}  // namespace mg
