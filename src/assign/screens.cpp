// The fixed screens: loading, the listing panel, the introduction page and
// the help lines that stay on rows 2 to 4 through the assignment.
#include "assign/screens.h"

#include <string>

#include "assign/assign_phase.h"
#include "platform/console.h"

namespace mg {

void showLoadingScreen() {
  moveCursor(10, 25);
  printLine("Reading Directory Entries");
  showListingPanel("", Listing{}, true);
}

namespace {
constexpr int panelFirstRow = 18;
}  // namespace

bool promptCoversListing(const Listing& slot) {
  return continuationLines(slot).size() + 1 >=
         static_cast<std::size_t>(promptRow - panelFirstRow + 1);
}

void showListingPanel(std::string_view text, const Listing& slot, bool promptOnly,
                      bool underPrompt) {
  moveCursor(16, 10);
  printLine("Press <ESC> to Select the target DIR for this file");
  if (!promptOnly) {
    // Rows 18 to 25 hold the listing, each written to its end; the viewport
    // never scrolls, so the key hints above stay. What does not fit is
    // counted on the last row, and a line wider than the screen is cut
    // with a "»" in column 80 (the files keep it whole).
    // At 24 rows the panel is one row shorter.
    constexpr int firstRow = panelFirstRow;
    std::vector<int> screenRowsUsed;
    for (int row = firstRow; row <= shownRows(); ++row) {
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
        moveCursor(screenRowsUsed[at], 1);
        print(line);
      } else {
        panel += line;
      }
    }
    if (!underPrompt) {
      moveCursor(firstRow, 1);
      print(panel);
    }
  }
  moveCursor(8, 1);
}

void clearListingPanel(const ListingTable& table) {
  showListingPanel(std::string(70, ' '), table.slots[0], false);
}

bool askToTakeUpAnswers(int answers) {
  setViewport(3, 25);
  clearViewport();
  moveCursor(10, 10);
  printLine("Take up the answers of the run that ended early? (Y/N)");
  moveCursor(12, 10);
  printLine(std::to_string(answers) + " answer(s) were given before it ended: Y takes them up,");
  moveCursor(13, 10);
  printLine("N starts afresh (this run's answers replace them once it keeps any).");
  for (;;) {
    std::string key;
    key = waitKey();
    if (key == "Y" || key == "y") return true;
    if (key == "N" || key == "n") return false;
  }
}

std::string showIntroduction(int dirCount, int listingCount,
                             const std::vector<std::string>& notes) {
  std::string key;
  setViewport(3, 25);
  clearViewport();
  printLine("");
  printLine("This Utility is provided to assist in properly distributing newly");
  print("uploaded files to the various Directories in your ");
  printNumber(dirCount);
  printLine(" config");
  print("file. Each file listing in the ");
  printNumber(listingCount);
  printLine(" directory file will be");
  printLine("presented to you. You can Page thru the file directory listings");
  printLine("to select the proper directory for each listing. You will enter ONLY");
  printLine("the DIR # (1-99) for each selection. If you DO NOT want a listing to be");
  print("added to ANY DIR, enter ");
  printNumber(0);
  printLine(" (ZERO) for the DIR Number to move that listing to.");
  printLine("");
  indent(20);
  printLine("Press a key to Begin");
  // Below the text, on rows it never reaches.
  constexpr int firstRow = 14, lastRow = 24;
  int row = firstRow;
  for (std::size_t i = 0; i < notes.size(); ++i, ++row) {
    moveCursor(row, 1);
    if (row == lastRow && i + 1 < notes.size()) {
      print("and " + std::to_string(notes.size() - i) + " more");
      break;
    }
    print(notes[i].substr(0, screenColumns - 1));
  }
  key = waitKey();
  clearViewport();
  setViewport(2, 4);
  indent(10);
  printLine("Enter UP ARROW TO Scroll up Thru DIR File Names");
  indent(10);
  printLine("Enter DOWN ARROW to Scroll down Thru DIR File Names");
  indent(10);
  printLine("Press <-> to go back one entry");
  indent(14);
  print("Press <ESC> to enter DIR # to Move listing to");
  setViewport(6, 25);
  return key;
}

}  // namespace mg
