#include "core/error_report.h"

#include <string>

#include "platform/console.h"

namespace mg {

namespace {

// No line of an earlier screen may stand under a report, where it would
// read as part of it.
void blankRowsFrom(Console& console, int row) {
  for (int r = row; r <= screenRows; ++r) {
    moveCursor(console, r, 1);
    print(console, std::string(screenColumns, ' '));
  }
}

}  // namespace

void showErrorReport(Console& console, std::string_view failure, std::string_view note) {
  // Below the waiting message and the "Processing:" line, which stay: they
  // tell which listing the run had reached.
  blankRowsFrom(console, 16);
  moveCursor(console, 16, 1);
  printLine(console, "The run stopped with an error:");
  printWrapped(console, failure);
  printLine(console, "");
  printWrapped(console, note);
}

void showStopLines(Console& console, const std::vector<std::string>& lines) {
  blankRowsFrom(console, 12);
  moveCursor(console, 12, 1);
  for (const std::string& line : lines) printWrapped(console, line);
  printLine(console, "Nothing has been written.");
}

}  // namespace mg
