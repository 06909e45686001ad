// The operator's pass over the listings: browse the target directories on
// row 11, Esc for the DIR prompt, "-" to go back, "Q" to quit.
#include <string>

#include "assign/dir_prompt.h"
#include "assign/screens.h"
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

}  // namespace

bool assignListings(const RunSettings& settings, const TargetDirTable& dirs, ListingTable& table) {
  int p = 1;
  while (p <= last(table)) {
    Listing& listing = table.slots[static_cast<std::size_t>(p)];
    runStep([&] { showListingPanel(listing.firstLine, listing, false); });
    int k = 1;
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
      if (lastKey == "-" && p > 1) {
        --p;
        break;
      }
      if (isQuit(lastKey)) {
        runStep([] { clearViewport(); });
        return true;
      }
      int moved = k;
      if (code == scanUp && k > 1) moved = k - 1;
      if (code == scanDown && k < dirs.count) moved = k + 1;
      if (moved != k) {
        k = moved;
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
