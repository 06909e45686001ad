#include "core/error_report.h"

#include <string>

#include "platform/console.h"

namespace mg {

namespace {

// No line of an earlier screen may stand under a report, where it would
// read as part of it.
void blankRowsFrom(int row) {
  for (int r = row; r <= screenRows; ++r) {
    moveCursor(r, 1);
    print(std::string(screenColumns, ' '));
  }
}

}  // namespace

void showErrorReport(std::string_view failure, std::string_view note) {
  // Below the waiting message and the "Processing:" line, which stay: they
  // tell which listing the run had reached.
  blankRowsFrom(16);
  moveCursor(16, 1);
  printLine("The run stopped with an error:");
  printWrapped(failure);
  printLine("");
  printWrapped(note);
}

void showStopLines(const std::vector<std::string>& lines) {
  blankRowsFrom(12);
  moveCursor(12, 1);
  for (const std::string& line : lines) printWrapped(line);
  printLine("Nothing has been written.");
}

}  // namespace mg
