// The fixed screens: loading, the listing panel, the introduction page and
// the help lines that stay on rows 2 to 4 through the assignment.
#include "assign/screens.h"

#include <string>

#include "platform/console.h"
#include "run/driver.h"
#include "run/phases.h"

namespace mg {

void showLoadingScreen() {
  runStep([] {
    moveCursor(10, 25);
    printLine("Reading Directory Entries");
  });
  runStep([] { showListingPanel("", Listing{}, true); });
}

void showListingPanel(std::string_view text, const Listing& slot, bool promptOnly) {
  runStep([] {
    moveCursor(16, 10);
    printLine("Press <ESC> to Select the target DIR for this file");
  });
  if (!promptOnly) {
    runStep([] {
      moveCursor(18, 1);
      print(std::string(480, ' '));
    });
    runStep([&] {
      moveCursor(18, 1);
      print(text);
    });
    for (const std::string& line : slot.continuation) runStep([&] { printLine(line); });
  }
  runStep([] { moveCursor(8, 1); });
}

void clearListingPanel(const ListingTable& table) {
  runStep([&] { showListingPanel(std::string(70, ' '), table.slots[0], false); });
}

void showIntroduction(int dirCount, int listingCount, const std::vector<std::string>& notes) {
  runStep([] {
    setViewport(3, 25);
    clearViewport();
  });
  runStep([&] {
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
  });
  // Below the text, on rows it never reaches.
  runStep([&] {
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
  });
  runStep([] { waitKey(); });
  runStep([] { clearViewport(); });
  runStep([] { setViewport(2, 4); });
  runStep([] {
    indent(10);
    printLine("Enter UP ARROW TO Scroll up Thru DIR File Names");
    indent(10);
    printLine("Enter DOWN ARROW to Scroll down Thru DIR File Names");
    indent(10);
    printLine("Press <-> to go back one entry");
    indent(14);
    print("Press <ESC> to enter DIR # to Move listing to");
  });
  runStep([] { setViewport(6, 25); });
}

}  // namespace mg
