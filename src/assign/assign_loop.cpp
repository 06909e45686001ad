// The operator's pass over the listings: browse the target directories on
// row 11, Esc for the DIR prompt, "-" to go back, "Q" to quit.
#include <set>
#include <string>

#include "assign/dir_entry.h"
#include "assign/dir_prompt.h"
#include "assign/screens.h"
#include "assign/suggestion.h"
#include "platform/console.h"
#include "run/driver.h"
#include "run/phases.h"

namespace mg {
namespace {

constexpr char ctrlC = 3;

// The last two characters of the number with a blank in front (" 7", "12",
// "00" for 100), ":", a blank, and the name.
std::string browserLine(const TargetDirTable& dirs, int k) {
  std::string number = std::to_string(k);
  number.insert(number.begin(), ' ');
  std::string line = number.substr(number.size() - 2) + ": ";
  if (k >= 0 && static_cast<std::size_t>(k) < dirs.dirs.size()) {
    line += dirs.dirs[static_cast<std::size_t>(k)].name;
  }
  return line;
}

bool isQuit(const std::string& key) {
  return key == "Q" || key == "q" || key == std::string(1, ctrlC);
}

constexpr int ruleRow = 15;
constexpr int hintRow = 25;

// Row 15: the rule that matched, and what it suggests.
std::string ruleLine(const Suggestion& suggestion, const TargetDirTable& dirs) {
  if (suggestion.rule == nullptr) return {};
  std::string line = "Rule: " + suggestion.rule->text + " -> ";
  if (!suggestion.notTaken.empty()) {
    return line + "DIR " + std::to_string(suggestion.rule->target) +
           " not suggested: " + suggestion.notTaken;
  }
  if (suggestion.kind == Suggestion::Kind::keep) return line + "kept";
  return line + "DIR " + std::to_string(suggestion.dir) + " " +
         dirs.dirs[static_cast<std::size_t>(suggestion.dir)].name;
}

void showRow(int row, std::string text) {
  text.resize(screenColumns - 1, ' ');
  moveCursor(row, 1);
  print(text);
}

// Whether an earlier listing of this Uploads has the same file name.
std::vector<bool> namedAbove(const ListingTable& table) {
  std::vector<bool> above(table.slots.size(), false);
  std::set<std::string> seen;
  for (int p = 1; p <= last(table); ++p) {
    above[static_cast<std::size_t>(p)] =
        !seen.insert(listedName(table.slots[static_cast<std::size_t>(p)])).second;
  }
  return above;
}

}  // namespace

bool assignListings(const RunSettings& settings, const TargetDirTable& dirs, ListingTable& table) {
  const std::vector<bool> above = namedAbove(table);
  int p = 1;
  while (p <= last(table)) {
    Listing& listing = table.slots[static_cast<std::size_t>(p)];
    runStep([&] { showListingPanel(listing.firstLine, listing, false); });
    const Suggestion suggestion = suggestFor(listing, settings, above[static_cast<std::size_t>(p)]);
    runStep([&] { showRow(ruleRow, ruleLine(suggestion, dirs)); });
    // The browser starts on the suggested DIR. Enter takes it, or, once
    // the operator has moved, the DIR the browser shows; before either,
    // Enter does nothing, so that a stray one never sends a listing away.
    int k = suggestion.kind == Suggestion::Kind::dir ? suggestion.dir : 1;
    bool moved = false;
    std::string lastKey;
    for (;;) {
      if (lastKey == std::string(1, escKey)) {
        bool entered = true;
        runStep([&] { entered = promptDirNumber(settings, dirs, listing); });
        if (entered) {
          ++p;
          break;
        }
        lastKey.clear();  // back in this listing's key loop
      }
      runStep([] {
        moveCursor(8, 10);
        printLine("Use up & down arrows to select DIR.  'Q' Quits!");
      });
      runStep([] {
        moveCursor(9, 10);
        printLine("Press <-> to go back one DIR entry.");
      });
      runStep([&] {
        moveCursor(11, 10);
        printLine(browserLine(dirs, k) + std::string(20, ' '));
      });
      runStep([&] { lastKey = waitKey(); });
      const auto code = lastKey.empty() ? 0 : static_cast<unsigned char>(lastKey.back());
      if (lastKey == std::string(1, enterKey) &&
          (moved || suggestion.kind != Suggestion::Kind::none)) {
        const std::string entry =
            moved || suggestion.kind == Suggestion::Kind::dir ? std::to_string(k) : std::string();
        EntryDecision decision = judgeEntry(entry, settings.uploadPath, dirs, listing);
        if (decision.verdict != EntryDecision::Verdict::refused) {
          applyEntry(decision, listing);
          runStep([] { showRow(hintRow, {}); });
          ++p;
          break;
        }
        runStep([&] { showRow(hintRow, decision.hint); });
        continue;
      }
      if (lastKey == "-" && p > 1) {
        --p;
        break;
      }
      if (isQuit(lastKey)) {
        runStep([] { clearViewport(); });
        return true;
      }
      int next = k;
      if (code == scanUp && k > 1) next = k - 1;
      if (code == scanDown && k < dirs.count) next = k + 1;
      if (next != k) {
        k = next;
        moved = true;
        runStep([&] {
          moveCursor(11, 10);
          printLine(browserLine(dirs, k));
        });
      }
    }
  }
  return false;
}

}  // namespace mg
