// The fixed screens: loading, the listing panel, the introduction page and
// the help lines that stay on rows 2 to 4 through the assignment.
#include "assign/screens.h"

#include <string>

#include "assign/assign_phase.h"
#include "platform/console.h"

namespace mg {

void showLoadingScreen(Console& console) {
  moveCursor(console, 10, 25);
  printLine(console, "Reading Directory Entries");
  showListingPanel(console, "", Listing{}, true);
}

namespace {
constexpr int panelFirstRow = 18;
}  // namespace

bool promptCoversListing(const Listing& slot) {
  return continuationLines(slot).size() + 1 >=
         static_cast<std::size_t>(promptRow - panelFirstRow + 1);
}

void showListingPanel(Console& console, std::string_view text, const Listing& slot, bool promptOnly,
                      bool underPrompt) {
  moveCursor(console, 16, 10);
  printLine(console, "Press <ESC> to Select the target DIR for this file");
  if (!promptOnly) {
    // Rows 18 to 25 hold the listing, each written to its end; the viewport
    // never scrolls, so the key hints above stay. What does not fit is
    // counted on the last row, and a line wider than the screen is cut
    // with a "»" in column 80 (the files keep it whole).
    // At 24 rows the panel is one row shorter.
    constexpr int firstRow = panelFirstRow;
    std::vector<int> screenRowsUsed;
    for (int row = firstRow; row <= shownRows(console); ++row) {
      if (!underPrompt || row != promptRow) screenRowsUsed.push_back(row);
    }
    const int rows = static_cast<int>(screenRowsUsed.size());
    const std::vector<std::string_view> continuation = continuationLines(slot);
    const std::size_t count = continuation.size() + 1;
    // The rows follow each other: one print fills them all.
    std::string panel;
    panel.reserve(static_cast<std::size_t>(rows * screenColumns));
    for (int r = 0; r < rows; ++r) {
      const auto at = static_cast<std::size_t>(r);
      std::string line;
      if (count > static_cast<std::size_t>(rows) && r == rows - 1) {
        line = "... " + std::to_string(count - at) + " more lines";
      } else if (at < count) {
        line = std::string(at == 0 ? text : continuation[at - 1]);
      }
      if (line.size() > static_cast<std::size_t>(screenColumns)) {
        line.resize(screenColumns - 1);
        line += cutMark;
      }
      line.resize(screenColumns, ' ');
      if (underPrompt) {
        // Not one run of rows: the prompt's row stands between them.
        moveCursor(console, screenRowsUsed[at], 1);
        print(console, line);
      } else {
        panel += line;
      }
    }
    if (!underPrompt) {
      moveCursor(console, firstRow, 1);
      print(console, panel);
    }
  }
  moveCursor(console, 8, 1);
}

void clearListingPanel(Console& console, const ListingTable& table) {
  showListingPanel(console, std::string(70, ' '), table.slots[0], false);
}

bool askToTakeUpAnswers(Console& console, int answers) {
  setViewport(console, 3, 25);
  clearViewport(console);
  moveCursor(console, 10, 10);
  printLine(console, "Take up the answers of the run that ended early? (Y/N)");
  moveCursor(console, 12, 10);
  printLine(console,
            std::to_string(answers) + " answer(s) were given before it ended: Y takes them up,");
  moveCursor(console, 13, 10);
  printLine(console, "N starts afresh (this run's answers replace them once it keeps any).");
  for (;;) {
    std::string key;
    key = waitKey(console);
    if (key == "Y" || key == "y") return true;
    if (key == "N" || key == "n") return false;
  }
}

std::string showIntroduction(Console& console, int dirCount, int listingCount,
                             const std::vector<std::string>& notes) {
  std::string key;
  setViewport(console, 3, 25);
  clearViewport(console);
  printLine(console, "");
  printLine(console, "This Utility is provided to assist in properly distributing newly");
  print(console, "uploaded files to the various Directories in your ");
  printNumber(console, dirCount);
  printLine(console, " config");
  print(console, "file. Each file listing in the ");
  printNumber(console, listingCount);
  printLine(console, " directory file will be");
  printLine(console, "presented to you. You can Page thru the file directory listings");
  printLine(console, "to select the proper directory for each listing. You will enter ONLY");
  printLine(console, "the DIR # (1-99) for each selection. If you DO NOT want a listing to be");
  print(console, "added to ANY DIR, enter ");
  printNumber(console, 0);
  printLine(console, " (ZERO) for the DIR Number to move that listing to.");
  printLine(console, "");
  indent(console, 20);
  printLine(console, "Press a key to Begin");
  // Below the text, on rows it never reaches.
  constexpr int firstRow = 14, lastRow = 24;
  int row = firstRow;
  for (std::size_t i = 0; i < notes.size(); ++i, ++row) {
    moveCursor(console, row, 1);
    if (row == lastRow && i + 1 < notes.size()) {
      print(console, "and " + std::to_string(notes.size() - i) + " more");
      break;
    }
    print(console, notes[i].substr(0, screenColumns - 1));
  }
  key = waitKey(console);
  clearViewport(console);
  setViewport(console, 2, 4);
  indent(console, 10);
  printLine(console, "Enter UP ARROW TO Scroll up Thru DIR File Names");
  indent(console, 10);
  printLine(console, "Enter DOWN ARROW to Scroll down Thru DIR File Names");
  indent(console, 10);
  printLine(console, "Press <-> to go back one entry");
  indent(console, 14);
  print(console, "Press <ESC> to enter DIR # to Move listing to");
  setViewport(console, 6, 25);
  return key;
}

}  // namespace mg
